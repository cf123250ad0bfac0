#include "content/GameContent.h"

#include "content/GameScenes.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "game/frame/BlackScreen.h"
#include "game/frame/Menu.h"
#include "game/frame/SceneNames.h"
#include "game/paint/PaintCar.h"
#include "game/world/CharacterMenu.h"
#include "game/world/Characters.h"
#include "game/world/HumanController.h"
#include "game/world/TextNote.h"
#include "vehicle/VehicleSettings.h"

namespace content {

using namespace engine;

void registerScenes(Runtime& rt, const game::Settings& /*settings*/) {
    rt.registerScene(std::string(game::scenes::Characters), 0, buildCharactersScene);
    rt.registerScene(std::string(game::scenes::Garage), 1, buildGarageScene);
    rt.registerScene(std::string(game::scenes::City), 2,
                     [](Scene& s) { buildMapScene(s, MapKind::City); });
    rt.registerScene(std::string(game::scenes::Forest), 3,
                     [](Scene& s) { buildMapScene(s, MapKind::Forest); });
    rt.registerScene(std::string(game::scenes::Desert), 4,
                     [](Scene& s) { buildMapScene(s, MapKind::Desert); });
    rt.registerScene(std::string(game::scenes::SnowyMountains), 5,
                     [](Scene& s) { buildMapScene(s, MapKind::SnowyMountains); });
}

void registerClassFields() {
    auto& classes = ClassFields::instance();
    classes.registerClass("BlackScreen", game::BlackScreen::describeClass);
    classes.registerClass("HumanController", game::HumanController::describeClass);
    classes.registerClass("CharacterMenu", game::CharacterMenu::describeClass);
    classes.registerClass("Characters", game::Characters::describeClass);
    classes.registerClass("Menu", game::Menu::describeClass);
    classes.registerClass("PaintCar", game::PaintCar::describeClass);
    classes.registerClass("TextNote", game::TextNote::describeClass);
    classes.registerClass("VehicleSettings", [](FieldList& f) {
        auto& s = vehicle::VehicleSettings::shared();
        f.add("useTiltSteering", s.useTiltSteering);
        f.add("useSteeringWheel", s.useSteeringWheel);
    });
}

} // namespace content
