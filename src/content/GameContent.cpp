#include "content/GameContent.h"

#include "content/GameScenes.h"
#include "content/minigame/Lanora.h"
#include "engine/core/Runtime.h"
#include "game/frame/SceneNames.h"
#include "game/frame/Settings.h"
#include "game/minigame/Constants.h"

namespace content {

using namespace engine;

void registerScenes(Runtime& rt, const game::Settings& settings) {
    // Shared read-only with the components that need it (the phone takes the video id).
    rt.resources().add("Settings", std::make_shared<game::Settings>(settings));
    game::minigame::Constants::useSettings(settings);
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
    rt.registerScene("Lanora", 6, buildLanoraScene); // the phone's mini-game on its own
}

} // namespace content
