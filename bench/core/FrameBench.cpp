// One frame of a scene with 1,000 active components that each run a per-frame hook.
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <benchmark/benchmark.h>

namespace {

class Spinner : public engine::Component {
    VQ_COMPONENT(Spinner)
public:
    float angle = 0;
    void onUpdate() override { angle += 90.0f * runtime().time().deltaTime(); }
};

void BM_FrameWith1000Components(benchmark::State& state) {
    engine::log::setConsoleEnabled(false);
    engine::Runtime rt;
    for (int i = 0; i < 1000; ++i)
        rt.createObject("o" + std::to_string(i)).addComponent<Spinner>();
    rt.step(1.0f / 60); // first frame runs the first-frame hooks
    for (auto _ : state)
        rt.step(1.0f / 60);
}
BENCHMARK(BM_FrameWith1000Components)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
