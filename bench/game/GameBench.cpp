// The game as a player runs it: a simulation frame and a rendered frame of "City" with the
// car driving (and with 32 more cars driving beside it: the main thread's share of a frame),
// the memory a map holds, and the time from launch to the first frame.
#include "content/GameContent.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/io/StoredPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Font.h"
#include "game/frame/Settings.h"
#include "game/world/CarSpawn.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr float kDt = 1.0f / 60;

/// The City with the car spawned and the gas held for a second.
struct DrivingCity {
    engine::StoredPrefs::Scope prefs;
    engine::Runtime rt;
    explicit DrivingCity(engine::RenderMode mode) {
        engine::log::setConsoleEnabled(false);
        engine::Font::setAssetsDir(VELQOR_ASSETS_DIR);
        engine::Renderer::create(rt, {mode, 1280, 720});
        content::registerScenes(rt, game::Settings{});
        rt.loadSceneNow("City");
        rt.service<engine::Input>().setButtonHeld("Gas", true);
        for (int i = 0; i < 60; ++i)
            rt.step(kDt);
    }
    /// A few frames drawn before timing: the GL driver compiles each program the first time
    /// it draws with it, which is no part of a steady frame.
    void drawFirstFrames(engine::Renderer& renderer) {
        for (int i = 0; i < 5; ++i) {
            rt.step(kDt);
            renderer.renderFrame();
        }
        renderer.finish();
    }
};

long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

void BM_CitySimulationFrame(benchmark::State& state) {
    DrivingCity city(engine::RenderMode::Null);
    for (auto _ : state)
        city.rt.step(kDt);
}
BENCHMARK(BM_CitySimulationFrame)->Unit(benchmark::kMicrosecond);

void BM_CityRenderedFrame(benchmark::State& state) {
    DrivingCity city(engine::RenderMode::Headless);
    auto& renderer = city.rt.service<engine::Renderer>();
    if (!renderer.hasGpu()) {
        state.SkipWithError("no GPU context (EGL) on this machine");
        return;
    }
    city.drawFirstFrames(renderer);
    for (auto _ : state) {
        city.rt.step(kDt);
        renderer.renderFrame();
        renderer.finish();
    }
    state.counters["draw_calls"] = renderer.stats().drawCalls;
}
BENCHMARK(BM_CityRenderedFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// 32 more of the chosen car in rows of 8 behind the spawn point (out of the camera's view:
// what the frame costs for cars the player does not see) or ahead of it (all in view),
// every one with the gas held. The CPU time is the main thread's (the game's code and its
// GL calls, and the software rasteriser's vertex work, which it does on the calling
// thread; its pixel threads are not in it).
void cityWith32Cars(benchmark::State& state, float rowStep) {
    DrivingCity city(engine::RenderMode::Headless);
    auto& renderer = city.rt.service<engine::Renderer>();
    if (!renderer.hasGpu()) {
        state.SkipWithError("no GPU context (EGL) on this machine");
        return;
    }
    auto* spawn = city.rt.findObjectOfType<game::CarSpawn>();
    engine::SceneObject* car = spawn && !spawn->Cars.empty() ? spawn->Cars[0].get() : nullptr;
    if (!car) {
        state.SkipWithError("no car template in City");
        return;
    }
    const engine::Vector3 at = spawn->transform().position();
    for (int i = 0; i < 32; ++i)
        city.rt.instantiate(
            *car, at + engine::Vector3{(i % 8 - 3.5f) * 4.0f, 1.0f, rowStep * (1 + i / 8)},
            engine::Quaternion::identity());
    for (int i = 0; i < 60; ++i) {
        city.rt.step(kDt);
        renderer.renderFrame();
    }
    renderer.finish();
    for (auto _ : state) {
        city.rt.step(kDt);
        renderer.renderFrame();
        renderer.finish();
    }
    state.counters["draw_calls"] = renderer.stats().drawCalls;
}

void BM_CityWith32CarsMainThread(benchmark::State& state) {
    cityWith32Cars(state, -8.0f);
}
BENCHMARK(BM_CityWith32CarsMainThread)->Unit(benchmark::kMillisecond);

void BM_CityWith32CarsInViewMainThread(benchmark::State& state) {
    cityWith32Cars(state, 12.0f);
}
BENCHMARK(BM_CityWith32CarsInViewMainThread)->Unit(benchmark::kMillisecond);

void BM_ResidentMemoryInCity(benchmark::State& state) {
    DrivingCity city(engine::RenderMode::Headless);
    auto& renderer = city.rt.service<engine::Renderer>();
    for (auto _ : state) {
        city.rt.step(kDt);
        renderer.renderFrame();
    }
    state.counters["resident_MiB"] = static_cast<double>(residentKiB()) / 1024.0;
}
BENCHMARK(BM_ResidentMemoryInCity)->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_LaunchToFirstFrameOfCharacters(benchmark::State& state) {
    // The whole game process: start-up, the renderer, the "Characters" scene, one frame.
    std::string cmd = std::string("VELQOR_ASSETS=") + VELQOR_ASSETS_DIR + " " + VELQOR_EXE +
                      " --headless --frames 1 --data-dir /tmp/velqor-bench-launch > /dev/null 2>&1";
    for (auto _ : state) {
        int rc = std::system(cmd.c_str());
        if (rc != 0) {
            state.SkipWithError("the game did not start");
            return;
        }
    }
    std::system("rm -rf /tmp/velqor-bench-launch");
}
BENCHMARK(BM_LaunchToFirstFrameOfCharacters)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

} // namespace

BENCHMARK_MAIN();
