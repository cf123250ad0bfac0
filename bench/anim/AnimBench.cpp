// Ten humanoid drivers per frame: blend-state evaluation, an IK pass hook that sets four
// limb goals, look-at and fixed finger/spine rotations, then the two-bone solves. And a lane
// change of the phone's lane game: the slide tween with a tilt at its start and a
// straightening at its end, started and run to its end.
#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidSkeleton.h"
#include "engine/anim/Tweener.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace engine;

namespace {

std::shared_ptr<AnimationClip> cycle(const char* name, float amplitude) {
    auto clip = std::make_shared<AnimationClip>(name, 1.0f, true);
    const HumanBone swinging[] = {
        HumanBone::LeftUpperLeg,  HumanBone::RightUpperLeg, HumanBone::LeftLowerLeg,
        HumanBone::RightLowerLeg, HumanBone::LeftUpperArm,  HumanBone::RightUpperArm,
        HumanBone::LeftLowerArm,  HumanBone::RightLowerArm, HumanBone::Spine,
        HumanBone::Chest,         HumanBone::Neck,          HumanBone::Head};
    for (int k = 0; k <= 4; ++k) {
        float t = k * 0.25f;
        float s = (k % 2 ? 1.0f : -1.0f) * amplitude;
        for (std::size_t b = 0; b < std::size(swinging); ++b)
            clip->addRotationKey(swinging[b], t, Vector3{s * (b % 2 ? 1.0f : -1.0f), 0, s * 0.1f});
        clip->addPositionKey(HumanBone::Hips, t, {0, 1.0f + 0.02f * s / 30, 0});
    }
    return clip;
}

// What a seated driver does each IK pass: hands and feet to goals, head to a look target,
// fingers and spine to fixed angles.
class DriverPose : public Component {
    VQ_COMPONENT(DriverPose)
public:
    Vector3 goals[kIKGoalCount];
    Vector3 look;
    void onIKPass(int) override {
        auto& a = *sceneObject().getComponent<Animator>();
        for (int g = 0; g < kIKGoalCount; ++g) {
            auto goal = static_cast<IKGoal>(g);
            a.setIKPositionWeight(goal, 1);
            a.setIKRotationWeight(goal, 0.5f);
            a.setIKPosition(goal, goals[g]);
            a.setIKRotation(goal, Quaternion::euler(10, 20, 0));
        }
        a.setLookAtWeight(1, 0, 1, 0, 0.5f);
        a.setLookAtPosition(look);
        const HumanBone fixed[] = {HumanBone::LeftIndexProximal,
                                   HumanBone::LeftIndexIntermediate,
                                   HumanBone::LeftIndexDistal,
                                   HumanBone::LeftMiddleProximal,
                                   HumanBone::LeftMiddleIntermediate,
                                   HumanBone::LeftMiddleDistal,
                                   HumanBone::RightIndexProximal,
                                   HumanBone::RightIndexIntermediate,
                                   HumanBone::RightIndexDistal,
                                   HumanBone::RightMiddleProximal,
                                   HumanBone::RightMiddleIntermediate,
                                   HumanBone::RightMiddleDistal,
                                   HumanBone::LeftThumbProximal,
                                   HumanBone::RightThumbProximal,
                                   HumanBone::Spine};
        for (HumanBone b : fixed)
            a.setBoneLocalRotation(b, Quaternion::euler(42.92f, -6.69f, -3.05f));
    }
};

struct Crowd {
    Runtime rt;
    explicit Crowd(bool fingers) {
        log::setConsoleEnabled(false);
        auto controller = std::make_shared<AnimatorController>("Driver");
        controller->addFloat("Blend", 0.6f);
        controller->addBlendState("Locomotion", "Blend",
                                  {{0, cycle("Idle", 5)}, {1, cycle("Walk", 30)}});
        Runtime::ActivationBatch batch(rt);
        for (int i = 0; i < 10; ++i) {
            SceneObject& o = rt.createObject("Driver");
            o.transform().setPosition({i * 2.0f, 0, 0});
            auto& animator = o.addComponent<Animator>();
            buildHumanoidSkeleton(o, {.fingers = fingers}, &animator);
            animator.setController(controller);
            auto& pose = o.addComponent<DriverPose>();
            Vector3 base = o.transform().position();
            pose.goals[0] = base + Vector3{-0.15f, 0.3f, 0.4f};
            pose.goals[1] = base + Vector3{0.15f, 0.3f, 0.4f};
            pose.goals[2] = base + Vector3{-0.2f, 1.3f, 0.45f};
            pose.goals[3] = base + Vector3{0.2f, 1.3f, 0.45f};
            pose.look = base + Vector3{0.5f, 1.7f, 3};
        }
    }
};

void BM_TenHumanoidsFrame(benchmark::State& state) {
    Crowd crowd(state.range(0) != 0);
    crowd.rt.step(1.0f / 60); // bind and start
    for (auto _ : state)
        crowd.rt.step(1.0f / 60);
    state.SetLabel(state.range(0) ? "47 bones each" : "17 bones each");
}
BENCHMARK(BM_TenHumanoidsFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One lane change, start to end: 0.15 s of slide at 64 frames a second, the tilts 0.1 s each.
void BM_LaneChangeTweens(benchmark::State& state) {
    Runtime rt;
    SceneObject& car = rt.createObject("Car");
    Transform& t = car.transform();
    bool tilted = false;
    auto tilt = [&] {
        Tweener::rotate(t, {0, 0, tilted ? 0.0f : 25.0f}, 0.1f);
        tilted = !tilted;
    };
    float lane = 1.31f;
    auto& tweens = rt.service<TweenService>();
    for (auto _ : state) {
        lane = -lane;
        Tweener::moveX(t, lane, 0.15f).onStart(tilt).onComplete(tilt);
        while (tweens.activeCount() > 0)
            rt.step(1.0f / 64);
    }
    benchmark::DoNotOptimize(t.position());
}
BENCHMARK(BM_LaneChangeTweens)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
