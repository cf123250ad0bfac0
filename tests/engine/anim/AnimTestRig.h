// Fixtures for the animation tests: a runtime with one humanoid figure and small clips.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidSkeleton.h"
#include "engine/core/Runtime.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace anim_test {

using namespace engine;

constexpr float kFrame = 1.0f / 60;

/// A clip that turns one bone about x from `fromDeg` to `toDeg` over `seconds`.
inline std::shared_ptr<AnimationClip> swing(std::string name, HumanBone bone, float fromDeg,
                                            float toDeg, float seconds = 1, bool loop = false) {
    auto clip = std::make_shared<AnimationClip>(std::move(name), seconds, loop);
    clip->addRotationKey(bone, 0, Vector3{fromDeg, 0, 0});
    clip->addRotationKey(bone, seconds, Vector3{toDeg, 0, 0});
    return clip;
}

/// Degrees between two rotations, precise near zero (acos of a dot product is not).
inline float degreesBetween(Quaternion a, Quaternion b) {
    Quaternion d = a.inverse() * b;
    float v = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return 2 * std::atan2(v, std::abs(d.w)) * kRad2Deg;
}

/// Degrees between a bone's local rotation and Euler (x, 0, 0).
inline float offFromX(const Transform& t, float xDeg) {
    return degreesBetween(t.localRotation(), Quaternion::euler(xDeg, 0, 0));
}

struct Figure {
    Runtime rt;
    SceneObject* object = nullptr;
    Animator* animator = nullptr;
    std::shared_ptr<AnimatorController> controller = std::make_shared<AnimatorController>("Figure");

    explicit Figure(bool fingers = false, Vector3 position = {}) {
        Runtime::ActivationBatch batch(rt);
        object = &rt.createObject("Figure");
        object->transform().setPosition(position);
        animator = &object->addComponent<Animator>();
        buildHumanoidSkeleton(*object, {.fingers = fingers}, animator);
    }
    Transform& bone(HumanBone b) { return *animator->getBoneTransform(b); }
    /// Hands the controller to the animator (after the test has filled it in).
    void useController() { animator->setController(controller); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.step(kFrame);
    }
};

} // namespace anim_test
