#include "content/GameContent.h"

#include "content/SceneKit.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "game/frame/BlackScreen.h"
#include "game/frame/SceneNames.h"

namespace content {

using namespace engine;

namespace {

struct MapLook {
    Color sky;
    Vector3 sunEuler;
};

// Each scene holds at least its camera and its fade objects; the garage's fade-out carries
// the player to the maps.
void buildCharacters(Scene& s) {
    addMainCamera(s, {0, 1.6f, -4}, {8, 0, 0}, Color::rgba8(40, 44, 60));
    addSun(s, {50, -30, 0}, Color::white(), 1.0f);
    addFadeObjects(s, false);
}

void buildGarage(Scene& s) {
    addMainCamera(s, {0, 3, -8}, {15, 0, 0}, Color::rgba8(70, 74, 82));
    addSun(s, {50, -30, 0}, Color::white(), 1.0f);
    addFadeObjects(s, true);
}

void buildMap(Scene& s, const MapLook& look) {
    addMainCamera(s, {0, 4, -10}, {15, 0, 0}, look.sky);
    addSun(s, look.sunEuler, Color::white(), 1.1f);
    addFadeObjects(s, true);
}

} // namespace

void registerScenes(Runtime& rt, const game::Settings& /*settings*/) {
    rt.registerScene(std::string(game::scenes::Characters), 0, buildCharacters);
    rt.registerScene(std::string(game::scenes::Garage), 1, buildGarage);
    rt.registerScene(std::string(game::scenes::City), 2, [](Scene& s) {
        buildMap(s, {Color::rgba8(150, 190, 230), {45, -40, 0}});
    });
    rt.registerScene(std::string(game::scenes::Forest), 3, [](Scene& s) {
        buildMap(s, {Color::rgba8(160, 200, 190), {40, 30, 0}});
    });
    rt.registerScene(std::string(game::scenes::Desert), 4, [](Scene& s) {
        buildMap(s, {Color::rgba8(235, 210, 160), {60, 10, 0}});
    });
    rt.registerScene(std::string(game::scenes::SnowyMountains), 5, [](Scene& s) {
        buildMap(s, {Color::rgba8(210, 220, 235), {35, -60, 0}});
    });
}

void registerClassFields() {
    ClassFields::instance().registerClass("BlackScreen", game::BlackScreen::describeClass);
}

} // namespace content
