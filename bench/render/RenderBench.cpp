// Renderer speed on headless llvmpipe: a game-like frame (200 lit textured meshes plus 100
// overlay quads at 1280x720, ended with glFinish so the GPU work is counted), reading back a
// 1024x1024 render texture, and encoding a 1024x1024 RGB image as PNG.
// VELQOR_RENDER_DUMP=file.png writes the benchmark frame for a look.
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/TexturePng.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

using namespace engine;

// Squares are 8 pixels wide whatever the size, so 32 gives a 4 x 4 board and 64 an 8 x 8 one. The
// parity of the two square indices picks the colour.
TexturePtr checker(int size) {
    auto t = std::make_shared<Texture>(size, size, TextureFormat::RGB24, "Checker");
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            t->setPixel(x, y,
                        ((x / 8 + y / 8) % 2) ? Color(0.9f, 0.9f, 0.9f) : Color(0.5f, 0.55f, 0.6f));
    // Called once, after the last setPixel, so the finished image is applied as a whole.
    t->apply();
    return t;
}

struct Widgets : OverlayDrawer {
    TexturePtr icon = checker(32);
    void drawOverlay(ScreenDraw& d) override {
        // Ten columns by ten rows: the last quad starts at (1100, 632) and ends at (1200, 680), so
        // the whole grid fits in 1280 x 720.
        for (int i = 0; i < 100; ++i) {
            ScreenQuad q;
            q.rect = {static_cast<float>(20 + (i % 10) * 120),
                      static_cast<float>(20 + (i / 10) * 68), 100, 48};
            q.color = Color::hsv(static_cast<float>(i) / 100.0f, 0.6f, 0.9f, 0.8f);
            // Every third quad has the icon (34 of 100), and every seventh is clipped to 60 of its
            // 100 pixels (15 of 100). The drawer therefore keeps switching between textured, plain
            // and clipped quads; quad 0 is both textured and clipped.
            if (i % 3 == 0)
                q.texture = icon;
            if (i % 7 == 0)
                q.clip = {q.rect.x, q.rect.y, 60, 48};
            d.drawQuad(q);
        }
    }
};

struct BenchScene {
    Runtime rt;
    Renderer* renderer = nullptr;
    Widgets widgets;

    // Only creates the renderer. The world is built separately, so a benchmark can check hasGpu()
    // first and skip cheaply.
    explicit BenchScene(int w, int h) {
        log::setConsoleEnabled(false);
        renderer = &Renderer::create(rt, {RenderMode::Headless, w, h});
    }

    void buildWorld() {
        auto& cam = rt.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 6, -14});
        cam.transform().setEulerAngles({20, 0, 0});
        cam.addComponent<Camera>().clearFlags = CameraClearFlags::Sky;
        auto& sun = rt.createObject("Sun");
        sun.transform().setEulerAngles({50, -30, 0});
        sun.addComponent<Light>();
        // Down the middle, the nearest row is about 15 units from the camera and the farthest
        // about 32, so the fog range begins among the objects.
        renderer->settings().fog = true;
        renderer->settings().fogStartDistance = 20;
        renderer->settings().fogEndDistance = 60;

        auto& ground = rt.createObject("Ground");
        auto groundMat = std::make_shared<Material>("Standard", Color(0.4f, 0.6f, 0.35f));
        groundMat->setMainTexture(checker(64));
        groundMat->setTiling({8, 8});
        ground.addComponent<MeshRenderer>(primitives::plane({80, 80}, 8), groundMat);

        // One texture and three meshes are shared by all the objects, while each object gets a
        // material of its own below, even where the hue repeats.
        TexturePtr tex = checker(64);
        MeshPtr shapes[] = {primitives::box(), primitives::sphere(),
                            primitives::cylinder(0.5f, 1.0f)};
        // With the ground this makes 200 meshes. Columns run from x -15 to 13.5 and rows from z 0
        // to 18; the last row holds 19, as i = 198 is column 18 of row 9.
        for (int i = 0; i < 199; ++i) {
            auto& o = rt.createObject("Thing");
            o.transform().setPosition(
                {static_cast<float>(i % 20 - 10) * 1.5f, 0.6f, static_cast<float>(i / 20) * 2.0f});
            o.transform().setEulerAngles({0, static_cast<float>(i * 17), 0});
            auto mat = std::make_shared<Material>(
                "Standard", Color::hsv(static_cast<float>(i % 12) / 12.0f, 0.5f, 1));
            mat->setMainTexture(tex);
            o.addComponent<MeshRenderer>(shapes[i % 3], mat);
        }
        renderer->addOverlay(widgets);
    }
};

void BM_Frame200Meshes100Quads(benchmark::State& state) {
    BenchScene s(1280, 720);
    if (!s.renderer->hasGpu()) {
        state.SkipWithError("no headless GL ES context");
        return;
    }
    s.buildWorld();
    // An untimed frame first, so work done only on first drawing stays out of the results.
    s.renderer->renderFrame();
    s.renderer->finish();
    // Written before the timed loop, so dumping the picture does not affect the measurement.
    if (const char* dump = std::getenv("VELQOR_RENDER_DUMP"))
        s.renderer->screenshot(dump);
    for (auto _ : state) {
        s.renderer->renderFrame();
        // Without this wait the loop could time only the submission of the commands and not the
        // drawing.
        s.renderer->finish();
    }
    state.counters["drawCalls"] = s.renderer->stats().drawCalls;
}
BENCHMARK(BM_Frame200Meshes100Quads)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ReadBack1024RenderTexture(benchmark::State& state) {
    // The window can be tiny, since the picture goes into the 1024 x 1024 target instead.
    BenchScene s(64, 64);
    if (!s.renderer->hasGpu()) {
        state.SkipWithError("no headless GL ES context");
        return;
    }
    s.buildWorld();
    auto target = std::make_shared<RenderTexture>(1024, 1024, "Photo");
    // Relies on buildWorld() having run, since that creates the camera tagged as the main one.
    Camera* cam = Camera::main();
    cam->targetTexture = target;
    // Drawn once outside the loop, so each pass reads the same picture back.
    cam->render();
    // Allocated once and reused, so the loop does not time creating a texture. Its size matches
    // the target.
    Texture out(1024, 1024, TextureFormat::RGBA32);
    for (auto _ : state) {
        target->readPixels(out);
        benchmark::DoNotOptimize(out.pixels().data());
    }
}
BENCHMARK(BM_ReadBack1024RenderTexture)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

/// A rendered 1024x1024 scene (realistic content for the compressor) encoded at zlib level `arg`.
void BM_EncodePng1024Rgb(benchmark::State& state) {
    BenchScene s(64, 64);
    Texture image(1024, 1024, TextureFormat::RGB24, "Photo");
    // Encoding itself needs no GPU, so a machine without one falls back to another image and does
    // not skip.
    if (s.renderer->hasGpu()) {
        s.buildWorld();
        auto target = std::make_shared<RenderTexture>(1024, 1024, "Photo");
        Camera* cam = Camera::main();
        cam->targetTexture = target;
        cam->render();
        target->readPixels(image);
    } else {
        // Two flat colours in a regular pattern compress far better than a rendered scene, so do
        // not compare the size or time from this fallback with those of a GPU run.
        image = *checker(1024);
    }
    const int level = static_cast<int>(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto png = encodeToPng(image, level);
        // A failed encode counts as 0 bytes, so a pngKiB of 0 means that the last pass produced no
        // file.
        bytes = png ? png->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["pngKiB"] = static_cast<double>(bytes) / 1024.0;
}
// Levels 1 and 6 set a fast encode against a smaller file; read the time together with pngKiB.
// Five repetitions are reported as aggregates only.
BENCHMARK(BM_EncodePng1024Rgb)
    ->Arg(1)
    ->Arg(6)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
