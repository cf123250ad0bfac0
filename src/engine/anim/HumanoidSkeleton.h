// Builds a humanoid bone hierarchy in code under a character's object, with bones named
// after HumanBone ("Hips", "LeftUpperArm", ...) in a T-pose facing +z, and maps them on an
// animator. Content uses it for characters without imported rigs; tests and benchmarks use
// it as their fixture.
#pragma once

#include "engine/anim/Animator.h"

namespace engine {

struct HumanoidSkeletonDef {
    float hipsHeight = 1.0f;
    float upperArm = 0.28f;
    float lowerArm = 0.25f;
    float upperLeg = 0.45f;
    float lowerLeg = 0.45f;
    bool fingers = true; // three bones for each of the five fingers of both hands
};

/// Creates the bones under `root` and returns the Hips object. With `animator`, every bone
/// is mapped on it.
SceneObject& buildHumanoidSkeleton(SceneObject& root, const HumanoidSkeletonDef& def = {},
                                   Animator* animator = nullptr);

} // namespace engine
