// Portal mode and water in "City": a rendered frame in Portal mode with both portals placed
// against the same frame in Normal mode (the portal cameras render on placement only, so the
// two should cost the same), a simulation frame with the car on the harbour's water, and one
// with every system on at once: both portals placed, the car on the water, the phone open
// with its lane game being played (the birds fly in Forest and Snowy Mountains only, so the
// "birds" counter reads 0 here).
#include "content/GameContent.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/io/StoredPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Font.h"
#include "engine/ui/Selectable.h"
#include "game/frame/Settings.h"
#include "game/minigame/GameManager.h"
#include "game/minigame/Managers.h"
#include "game/world/BirdsAnims.h"
#include "game/world/ModeManager.h"
#include "game/world/PortalSystem.h"
#include "game/world/WaterDriving.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr float kDt = 1.0f / 60;

/// "City" in the given mode, the car standing at the spawn point after the fade-in.
struct ModeCity {
    engine::StoredPrefs::Scope prefs;
    engine::Runtime rt;
    ModeCity(engine::RenderMode render, const std::string& mode) {
        engine::log::setConsoleEnabled(false);
        engine::Font::setAssetsDir(VELQOR_ASSETS_DIR);
        engine::Renderer::create(rt, {render, 1280, 720});
        content::registerScenes(rt, game::Settings{});
        game::ModeManager::usingMode = mode;
        rt.loadSceneNow("City");
        run(1.5f);
    }
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i)
            rt.step(kDt);
    }
    void tap(engine::Vector2 at) {
        auto& input = rt.service<engine::Input>();
        input.feedTouch(0, engine::TouchPhase::Began, at);
        rt.step(kDt);
        input.feedTouch(0, engine::TouchPhase::Ended, at);
        rt.step(kDt);
    }
    /// The red portal on the road ahead, the blue one on a house front on the left.
    bool placeBothPortals() {
        tap({640, 440});
        tap({170, 520});
        auto* portals = rt.findObjectOfType<game::PortalSystem>();
        return portals && portals->creatingPortalCount == 2;
    }
};

void renderedFrames(benchmark::State& state, const std::string& mode) {
    ModeCity city(engine::RenderMode::Headless, mode);
    auto& renderer = city.rt.service<engine::Renderer>();
    if (!renderer.hasGpu()) {
        state.SkipWithError("no GPU context (EGL) on this machine");
        return;
    }
    if (mode == "Portal" && !city.placeBothPortals()) {
        state.SkipWithError("the portals were not placed");
        return;
    }
    city.run(0.5f);
    // A few frames first: the GL driver compiles each program the first time it draws with
    // it, which is no part of a steady frame.
    for (int i = 0; i < 5; ++i) {
        city.rt.step(kDt);
        renderer.renderFrame();
    }
    renderer.finish();
    int stillShadowDraws = 0;
    for (auto _ : state) {
        city.rt.step(kDt);
        renderer.renderFrame();
        renderer.finish();
        stillShadowDraws += renderer.stats().stillShadowDraws;
    }
    state.counters["cameras"] = renderer.stats().cameras;
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["still_shadow_draws"] = stillShadowDraws;
}

void BM_CityRenderedFrameNormalMode(benchmark::State& state) {
    renderedFrames(state, "Normal");
}
BENCHMARK(BM_CityRenderedFrameNormalMode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CityRenderedFramePortalModeBothPlaced(benchmark::State& state) {
    renderedFrames(state, "Portal");
}
BENCHMARK(BM_CityRenderedFramePortalModeBothPlaced)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CitySimulationFrameOnWater(benchmark::State& state) {
    ModeCity city(engine::RenderMode::Null, "Normal");
    engine::SceneObject* car = city.rt.findWithTag("PlayerCar");
    if (!car) {
        state.SkipWithError("no player car");
        return;
    }
    car->transform().setPosition({6, 0.8f, 150}); // out on the harbour
    city.run(1.0f);
    if (!game::WaterDriving::isCarinWater) {
        state.SkipWithError("the car is not on the water");
        return;
    }
    for (auto _ : state)
        city.rt.step(kDt);
    state.counters["in_water"] = game::WaterDriving::isCarinWater ? 1 : 0;
}
BENCHMARK(BM_CitySimulationFrameOnWater)->Unit(benchmark::kMicrosecond);

void BM_CitySimulationFrameEverySystemOn(benchmark::State& state) {
    ModeCity city(engine::RenderMode::Null, "Portal");
    const bool portals = city.placeBothPortals();
    engine::SceneObject* car = city.rt.findWithTag("PlayerCar");
    if (car)
        car->transform().setPosition({6, 0.8f, 150});
    auto press = [&](const char* name) {
        engine::SceneObject* o = city.rt.findAnyByName(name);
        auto* button = o ? o->getComponent<engine::Selectable>() : nullptr;
        const bool pressed = button && button->click();
        city.run(1.0f);
        return pressed;
    };
    press("OpenPhone");
    press("Games");
    press("Continue");
    game::minigame::GameManager* lane = game::minigame::Managers::Game();
    game::minigame::StatesBase* laneState = lane ? lane->State() : nullptr;
    const bool playing = laneState && laneState->ToString() == "GamePlayState";
    for (auto _ : state)
        city.rt.step(kDt);
    state.counters["portals"] = portals ? 2 : 0;
    state.counters["in_water"] = game::WaterDriving::isCarinWater ? 1 : 0;
    state.counters["lane_game_playing"] = playing ? 1 : 0;
    state.counters["birds"] =
        static_cast<double>(city.rt.findObjectsOfType<game::BirdsAnims>().size());
}
BENCHMARK(BM_CitySimulationFrameEverySystemOn)->Unit(benchmark::kMicrosecond);

} // namespace
