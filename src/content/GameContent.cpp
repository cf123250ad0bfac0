#include "content/GameContent.h"

#include "content/GameScenes.h"
#include "content/minigame/Lanora.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Selectable.h"

#include "game/frame/SceneNames.h"
#include "game/frame/Settings.h"
#include "game/minigame/Constants.h"
#include <functional>

namespace content {

using namespace engine;

namespace {

/// The button that goes back from each screen, pressed by Escape or a gamepad's back button:
/// the map list, credits, reward and games panels, the paint workshop, the phone and its
/// large photo, the mini-game's screens, and in a map the options button (which opens the
/// options panel, and closes it again).
constexpr const char* kBackControls[] = {"ScenesBack",         "CreditsClose", "CloseRewardPanel",
                                         "CloseGamesPanel",    "PaintBack",    "ClosePhone",
                                         "CloseSelectedPhoto", "Back",         "BackToMenu",
                                         "OptionsButton"};

void markBackControls(Scene& scene) {
    scene.runtime().forEachObject([](SceneObject& o) {
        for (const char* name : kBackControls)
            if (o.name() == name)
                if (auto* control = o.getComponent<Selectable>())
                    control->backControl = true;
    });
}

/// A scene's builder, then the marks that let the keys drive its menus.
template <typename Build> std::function<void(Scene&)> withKeys(Build build) {
    return [build](Scene& s) {
        build(s);
        markBackControls(s);
    };
}

} // namespace

void registerScenes(Runtime& rt, const game::Settings& settings) {
    // Shared read-only with the components that need it (the phone takes the video id).
    rt.resources().add("Settings", std::make_shared<game::Settings>(settings));
    game::minigame::Constants::useSettings(settings);
    rt.registerScene(std::string(game::scenes::Characters), 0, withKeys(buildCharactersScene));
    rt.registerScene(std::string(game::scenes::Garage), 1, withKeys(buildGarageScene));
    rt.registerScene(std::string(game::scenes::City), 2,
                     withKeys([](Scene& s) { buildMapScene(s, MapKind::City); }));
    rt.registerScene(std::string(game::scenes::Forest), 3,
                     withKeys([](Scene& s) { buildMapScene(s, MapKind::Forest); }));
    rt.registerScene(std::string(game::scenes::Desert), 4,
                     withKeys([](Scene& s) { buildMapScene(s, MapKind::Desert); }));
    rt.registerScene(std::string(game::scenes::SnowyMountains), 5,
                     withKeys([](Scene& s) { buildMapScene(s, MapKind::SnowyMountains); }));
    rt.registerScene("Lanora", 6, withKeys(buildLanoraScene)); // the mini-game on its own
}

} // namespace content
