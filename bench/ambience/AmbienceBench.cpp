// The driver figure's pose with its IK pass, and a frame of twenty birds on their paths.
#include "content/cars/CarFactory.h"
#include "content/cars/DriverFigure.h"
#include "content/worlds/Ambience.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/StoredPrefs.h"
#include "game/world/EditorIK.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60;

// One evaluation of the seated driver as EditorIK asks for it every frame: the pose at the
// current time, the IK pass (goals, weights, look-at, the fixed finger and spine rotations)
// and the limb and head solves, then the look target's easing.
void BM_DriverIKPass(benchmark::State& state) {
    log::setConsoleEnabled(false);
    StoredPrefs::Scope prefs;
    Runtime rt;
    rt.registerScene("City", 2, [](Scene&) {});
    rt.loadSceneNow("City");
    SceneObject& car = rt.instantiate(content::makeCarTemplate(rt, content::CarModel::Rally),
                                      {0, 0.3f, 0}, Quaternion::identity());
    for (int i = 0; i < 10; ++i)
        rt.step(kDt);
    auto* ik = car.transform()
                   .find(content::kDriverHolderName)
                   ->child(0)
                   .sceneObject()
                   .getComponent<game::EditorIK>();
    for (auto _ : state)
        ik->onUpdate();
}
BENCHMARK(BM_DriverIKPass)->Unit(benchmark::kMicrosecond);

// A whole frame of the runtime with twenty birds flying their loops (walkers, the birds'
// state, their animators).
void BM_TwentyBirdsStep(benchmark::State& state) {
    log::setConsoleEnabled(false);
    Runtime rt;
    for (int i = 0; i < 20; ++i) {
        const float x = static_cast<float>(i) * 3;
        content::addBird(rt.activeScene(), "Bird" + std::to_string(i),
                         {{x, 8, 0},
                          {x + 2, 12, 6},
                          {x - 10, 14, 30},
                          {x, 12, 40},
                          {x + 10, 14, 30},
                          {x + 4, 12, 6},
                          {x, 8, 0}},
                         4);
    }
    for (int i = 0; i < 10; ++i)
        rt.step(kDt);
    for (auto _ : state)
        rt.step(kDt);
}
BENCHMARK(BM_TwentyBirdsStep)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
