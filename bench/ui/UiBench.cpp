// The interface's per-frame cost: laying out and listing 100 widgets (50 images, 50
// labels), and a whole frame of the event system over them with a finger down.
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiService.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

// Lays the cells out in ten columns and five rows, 120 apart, so cells of 110 leave a gap of 10
// and never overlap. For i = 37 the column is 7 and the row 3, which gives x = -560 + 840 = 280
// and y = 280 - 360 = -80.
void buildWidgets(Runtime& rt) {
    SceneObject& c = ui::canvas(rt, "Canvas");
    for (int i = 0; i < 50; ++i) {
        float x = -560.0f + (i % 10) * 120.0f, y = 280.0f - (i / 10) * 120.0f;
        SceneObject& cell =
            ui::panel(c, "Cell" + std::to_string(i), {.position = {x, y}, .size = {110, 110}});
        ui::image(cell, "Icon", {.stretch = true}, Color(0.2f, 0.4f, 0.8f, 1));
        ui::label(cell, "Name", "Item " + std::to_string(i) + " <color=#FFCC00>new</color>",
                  {.stretch = true}, 18);
    }
}

void BM_DrawList100Widgets(benchmark::State& state) {
    log::setConsoleEnabled(false);
    Runtime rt;
    buildWidgets(rt);
    UiService& ui = rt.service<UiService>();
    std::vector<ScreenQuad> quads;
    ui.buildDrawList(quads); // bakes the glyph atlas once
    for (auto _ : state) {
        // clear() keeps the vector's capacity, so the timed passes refill memory that the call
        // before the loop already grew.
        quads.clear();
        ui.buildDrawList(quads);
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["quads"] = static_cast<double>(quads.size());
}
BENCHMARK(BM_DrawList100Widgets);

void BM_FrameWith100WidgetsAndATouch(benchmark::State& state) {
    log::setConsoleEnabled(false);
    Runtime rt;
    buildWidgets(rt);
    // The touch begins once and no end is ever fed, and the step before the loop takes the frame
    // of the press itself.
    rt.service<Input>().feedTouch(0, TouchPhase::Began, {640, 360});
    rt.step(1.0f / 60);
    for (auto _ : state)
        rt.step(1.0f / 60);
}
BENCHMARK(BM_FrameWith100WidgetsAndATouch);

} // namespace

BENCHMARK_MAIN();
