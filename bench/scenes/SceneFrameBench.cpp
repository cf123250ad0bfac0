// What a rendered frame of each of the six scenes costs at 1280 x 720 at each quality level:
// the process CPU time (every thread, so the software rasteriser's workers count), the wall
// time and the draw calls, next to two floors: a bare clear of the screen, and a clear plus
// one full-screen textured quad. On a phone the CPU figure is battery and heat, so it is the
// one the ratios are given for. Each scene's run measures its own quad floor just before it
// (cpu_x_quad), so a repetition's ratio never mixes in another repetition's machine load.
//
//   build/bench/scenes/bench_scenes --benchmark_repetitions=3
#include "content/GameContent.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/io/StoredPrefs.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiFactory.h"
#include "game/frame/Settings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <map>
#include <string>

namespace {

constexpr float kDt = 1.0f / 60;

double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

/// CPU milliseconds per frame of the floors, kept for the ratios of the scenes.
std::map<std::string, double>& floors() {
    static std::map<std::string, double> f;
    return f;
}

/// Times `frame` per iteration: wall time as the iteration time, process CPU as a counter.
/// `quadFloor` (CPU ms of the quad floor measured in the same run), when given, is the
/// divisor of cpu_x_quad.
template <typename Frame>
void timeFrames(benchmark::State& state, engine::Renderer& renderer, Frame&& frame,
                double quadFloor = 0) {
    double cpu = 0;
    for (auto _ : state) {
        const double c0 = processCpuSeconds();
        const auto w0 = std::chrono::steady_clock::now();
        frame();
        renderer.finish();
        const auto w1 = std::chrono::steady_clock::now();
        cpu += processCpuSeconds() - c0;
        state.SetIterationTime(std::chrono::duration<double>(w1 - w0).count());
    }
    const double cpuMs = cpu * 1000.0 / static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpuMs;
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    if (floors().count("clear"))
        state.counters["cpu_x_clear"] = cpuMs / floors()["clear"];
    if (quadFloor > 0) {
        state.counters["quad_floor_ms"] = quadFloor;
        state.counters["cpu_x_quad"] = cpuMs / quadFloor;
    } else if (floors().count("quad")) {
        state.counters["cpu_x_quad"] = cpuMs / floors()["quad"];
    }
}

struct Fixture {
    engine::StoredPrefs::Scope prefs;
    engine::Runtime rt;
    engine::Renderer* renderer = nullptr;
    Fixture() {
        engine::log::setConsoleEnabled(false);
        engine::Font::setAssetsDir(VELQOR_ASSETS_DIR);
        renderer = &engine::Renderer::create(rt, {engine::RenderMode::Headless, 1280, 720});
    }
};

void BM_FloorBareClear(benchmark::State& state) {
    Fixture f;
    if (!f.renderer->hasGpu()) {
        state.SkipWithError("no GPU context (EGL) on this machine");
        return;
    }
    timeFrames(state, *f.renderer, [&] { f.renderer->renderFrame(); });
    floors()["clear"] = state.counters["cpu_ms"];
}
BENCHMARK(BM_FloorBareClear)->Unit(benchmark::kMillisecond)->UseManualTime();

/// A clear plus one full-screen textured quad, as the UI draws it.
struct QuadFloor : Fixture {
    QuadFloor() {
        engine::SceneObject& canvas = engine::ui::canvas(rt, "Canvas");
        auto& img = engine::ui::image(canvas, "Quad", {.stretch = true});
        auto tex =
            std::make_shared<engine::Texture>(256, 256, engine::TextureFormat::RGBA32, "Quad");
        tex->fill(engine::Color(0.4f, 0.6f, 0.8f, 1));
        img.texture = tex;
        rt.step(kDt);
    }
    /// CPU milliseconds per frame over `frames` frames.
    double cpuMsPerFrame(int frames) {
        renderer->renderFrame();
        renderer->finish();
        const double c0 = processCpuSeconds();
        for (int i = 0; i < frames; ++i) {
            renderer->renderFrame();
            renderer->finish();
        }
        return (processCpuSeconds() - c0) * 1000.0 / frames;
    }
};

void BM_FloorFullScreenQuad(benchmark::State& state) {
    QuadFloor f;
    if (!f.renderer->hasGpu()) {
        state.SkipWithError("no GPU context (EGL) on this machine");
        return;
    }
    timeFrames(state, *f.renderer, [&] { f.renderer->renderFrame(); });
    floors()["quad"] = state.counters["cpu_ms"];
}
BENCHMARK(BM_FloorFullScreenQuad)->Unit(benchmark::kMillisecond)->UseManualTime();

/// A scene as the player sees it: loaded, its fade-in over, the car driving in the maps, at
/// `quality`; `shadows` off gives the same frame without the sun's shadows, for their cost.
void sceneFrame(benchmark::State& state, const char* scene, engine::RenderQuality quality,
                bool shadows) {
    double quadFloor = 0;
    {
        QuadFloor floor;
        if (!floor.renderer->hasGpu()) {
            state.SkipWithError("no GPU context (EGL) on this machine");
            return;
        }
        quadFloor = floor.cpuMsPerFrame(40);
    }
    Fixture f;
    content::registerScenes(f.rt, game::Settings{});
    f.renderer->options().shadows = shadows;
    f.renderer->options().quality = quality;
    f.rt.loadSceneNow(scene);
    f.rt.service<engine::Input>().setButtonHeld("Gas", true);
    for (int i = 0; i < 180; ++i)
        f.rt.step(kDt);
    // A few frames drawn first: the GL driver compiles each program the first time it draws
    // with it, which is no part of a steady frame.
    for (int i = 0; i < 5; ++i) {
        f.rt.step(kDt);
        f.renderer->renderFrame();
        f.renderer->finish();
    }
    timeFrames(
        state, *f.renderer,
        [&] {
            f.rt.step(kDt);
            f.renderer->renderFrame();
        },
        quadFloor);
}
void BM_SceneHigh(benchmark::State& state, const char* scene) {
    sceneFrame(state, scene, engine::RenderQuality::High, true);
}
void BM_SceneHighWithoutShadows(benchmark::State& state, const char* scene) {
    sceneFrame(state, scene, engine::RenderQuality::High, false);
}
void BM_SceneMedium(benchmark::State& state, const char* scene) {
    sceneFrame(state, scene, engine::RenderQuality::Medium, true);
}
void BM_SceneLow(benchmark::State& state, const char* scene) {
    sceneFrame(state, scene, engine::RenderQuality::Low, true);
}

#define VELQOR_SCENE_BENCH(fn, name)                                                               \
    BENCHMARK_CAPTURE(fn, name, #name)->Unit(benchmark::kMillisecond)->UseManualTime()
#define VELQOR_SCENE_LEVELS(name)                                                                  \
    VELQOR_SCENE_BENCH(BM_SceneHigh, name);                                                        \
    VELQOR_SCENE_BENCH(BM_SceneHighWithoutShadows, name);                                          \
    VELQOR_SCENE_BENCH(BM_SceneMedium, name);                                                      \
    VELQOR_SCENE_BENCH(BM_SceneLow, name)
VELQOR_SCENE_LEVELS(Characters);
VELQOR_SCENE_LEVELS(Garage);
VELQOR_SCENE_LEVELS(City);
VELQOR_SCENE_LEVELS(Forest);
VELQOR_SCENE_LEVELS(Desert);
VELQOR_SCENE_LEVELS(SnowyMountains);

} // namespace

BENCHMARK_MAIN();
