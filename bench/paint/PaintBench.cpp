// The paint workshop in the real garage, with the rally on the stand and 700 stamps on the
// canvas: one painting step (CPU, no rendering) with and without the mirror, the bake of the 1024 x
// 1024 canvas, a save, and a rendered garage frame at 1280 x 720 while a finger paints.
#include "content/GameContent.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/io/DataFolder.h"
#include "engine/io/StoredPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Font.h"
#include "game/frame/Menu.h"
#include "game/frame/Settings.h"
#include "game/paint/TexturePainter.h"
#include "game/world/HumanController.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

using namespace engine;

constexpr float kDt = 1.0f / 60;
constexpr int kStamps = 700;

struct PaintingGarage {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "velqor-bench-paint";
    StoredPrefs::Scope prefs;
    Runtime rt;
    Renderer* renderer = nullptr;
    game::TexturePainter* painter = nullptr;

    explicit PaintingGarage(RenderMode mode, bool mirror = false) {
        log::setConsoleEnabled(false);
        Font::setAssetsDir(VELQOR_ASSETS_DIR);
        DataFolder::set(folder);
        renderer = &Renderer::create(rt, {mode, 1280, 720});
        content::registerScenes(rt, game::Settings{});
        rt.loadSceneNow("Garage");
        rt.step(kDt);
        auto* menu = rt.find("Canvas")->getComponent<game::Menu>();
        menu->StartButton();
        SceneObject* body = rt.findPath("Rally/Body");
        game::HumanController::carBody_Obj = body;
        game::HumanController::bodyMaterial = body->getComponent<MeshRenderer>()->material();
        menu->Paint();
        for (int i = 0; i < 120; ++i) // the orbit camera settles
            rt.step(kDt);
        painter = rt.findObjectOfType<game::TexturePainter>();
        painter->mirrorPainting = mirror;
        // A finger on the door, held: one stamp a frame.
        const Vector3 door = body->transform().position() + Vector3{0, 0.1f, 0};
        const Vector3 at = painter->sceneCamera->worldToScreenPoint(door);
        rt.service<Input>().feedTouch(0, TouchPhase::Began, {at.x, at.y});
        while (painter->brushSayisi < kStamps)
            rt.step(kDt);
    }
    ~PaintingGarage() {
        DataFolder::clear();
        std::filesystem::remove_all(folder);
    }
    /// Takes back the newest stamp into the pool, so every timed step paints onto 700 stamps
    /// with a stamp taken from the pool, as steady painting does.
    void keepAtSevenHundred() {
        while (painter->brushSayisi > kStamps) {
            if (SceneObject* s = painter->brushList.back().get())
                painter->putStampBack(*s);
            painter->brushList.pop_back();
            --painter->brushSayisi;
        }
        painter->brushCounter = kStamps;
    }
    void refill() {
        painter->AllRemoveBrushes();
        rt.step(kDt);
        while (painter->brushSayisi < kStamps)
            rt.step(kDt);
        painter->brushCounter = 0;
        renderer->finish(); // what earlier frames queued is not the bake's to wait for
    }
};

void BM_PaintingStepWith700Stamps(benchmark::State& state) {
    PaintingGarage garage(RenderMode::Null);
    for (auto _ : state) {
        garage.rt.step(kDt);
        state.PauseTiming();
        garage.keepAtSevenHundred();
        state.ResumeTiming();
    }
    state.counters["stamps"] = static_cast<double>(garage.painter->brushList.size());
}
BENCHMARK(BM_PaintingStepWith700Stamps)->Unit(benchmark::kMicrosecond);

// The same step with the mirror on: each stamp also casts the reflected ray and places its
// twin on the far door.
void BM_MirroredPaintingStepWith700Stamps(benchmark::State& state) {
    PaintingGarage garage(RenderMode::Null, true);
    int made = 0, steps = 0;
    for (auto _ : state) {
        const int before = garage.painter->brushSayisi;
        garage.rt.step(kDt);
        state.PauseTiming();
        made += garage.painter->brushSayisi - before;
        ++steps;
        garage.keepAtSevenHundred();
        state.ResumeTiming();
    }
    state.counters["stamps_per_step"] = steps ? static_cast<double>(made) / steps : 0;
}
BENCHMARK(BM_MirroredPaintingStepWith700Stamps)->Unit(benchmark::kMicrosecond);

void BM_BakeOfTheCanvas(benchmark::State& state) {
    PaintingGarage garage(RenderMode::Headless);
    if (!garage.renderer->hasGpu()) {
        state.SkipWithError("no GPU context (EGL) on this machine");
        return;
    }
    for (auto _ : state) {
        garage.painter->LoadTexture();
        garage.renderer->finish();
        state.PauseTiming();
        garage.refill();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BakeOfTheCanvas)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_Save(benchmark::State& state) {
    PaintingGarage garage(RenderMode::Headless);
    if (!garage.renderer->hasGpu()) {
        state.SkipWithError("no GPU context (EGL) on this machine");
        return;
    }
    for (auto _ : state) {
        garage.painter->SaveTexture(); // bake, copy into the car, PNG, atomic write, flag
        state.PauseTiming();
        garage.refill();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_GarageFrameWhilePainting(benchmark::State& state) {
    PaintingGarage garage(RenderMode::Headless);
    if (!garage.renderer->hasGpu()) {
        state.SkipWithError("no GPU context (EGL) on this machine");
        return;
    }
    for (auto _ : state) {
        garage.rt.step(kDt);
        garage.renderer->renderFrame();
        garage.renderer->finish();
        state.PauseTiming();
        garage.keepAtSevenHundred();
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = garage.renderer->stats().drawCalls;
}
BENCHMARK(BM_GarageFrameWhilePainting)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
