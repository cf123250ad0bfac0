/*
 * Creates a humanoid hierarchy under a root object, from the hips out to the head, hands and feet,
 * with optional fingers. Each joint is a child placed by an offset from its parent, so parents are
 * made first. Left and right come from the same numbers with x mirrored, left being negative. When
 * an animator is given, each bone is mapped to it as it is made.
 */
#include "engine/anim/HumanoidSkeleton.h"

#include <string>

namespace engine {

namespace {
// The object takes the bone's enum name, so mapBonesByName() can still find it when no animator is
// passed.
SceneObject& bone(SceneObject& parent, HumanBone b, Vector3 localPosition, Animator* animator) {
    SceneObject& o = parent.createChild(std::string(humanBoneName(b)));
    o.transform().setLocalPosition(localPosition);
    if (animator)
        animator->mapBone(b, o.transform());
    return o;
}

void hand(SceneObject& h, bool left, Animator* animator) {
    float side = left ? -1.0f : 1.0f;
    // Thumb, index, middle, ring, little: proximal offsets from the wrist.
    const Vector3 roots[5] = {{0.03f, 0, 0.03f},
                              {0.08f, 0, 0.02f},
                              {0.08f, 0, 0},
                              {0.08f, 0, -0.02f},
                              {0.07f, 0, -0.04f}};
    // Relies on HumanBone listing each hand's fingers in this order, three joints apiece. For the
    // left hand first is 17, so the middle finger (f = 2) starts at 23, LeftMiddleProximal.
    int first =
        static_cast<int>(left ? HumanBone::LeftThumbProximal : HumanBone::RightThumbProximal);
    for (int f = 0; f < 5; ++f) {
        Vector3 p{roots[f].x * side, roots[f].y, roots[f].z};
        SceneObject& prox = bone(h, static_cast<HumanBone>(first + f * 3), p, animator);
        SceneObject& mid =
            bone(prox, static_cast<HumanBone>(first + f * 3 + 1), {0.03f * side, 0, 0}, animator);
        bone(mid, static_cast<HumanBone>(first + f * 3 + 2), {0.02f * side, 0, 0}, animator);
    }
}
} // namespace

// Arms extend sideways and legs straight down. The feet end at hipsHeight - 0.05 - upperLeg -
// lowerLeg, so legs of 0.45 + 0.45 need a hips height of 0.95 to stand at the root's level.
// Returns the hips, not the root.
SceneObject& buildHumanoidSkeleton(SceneObject& root, const HumanoidSkeletonDef& d, Animator* a) {
    using B = HumanBone;
    SceneObject& hips = bone(root, B::Hips, {0, d.hipsHeight, 0}, a);
    SceneObject& spine = bone(hips, B::Spine, {0, 0.1f, 0}, a);
    SceneObject& chest = bone(spine, B::Chest, {0, 0.2f, 0}, a);
    SceneObject& neck = bone(chest, B::Neck, {0, 0.25f, 0}, a);
    bone(neck, B::Head, {0, 0.1f, 0}, a);

    for (bool left : {true, false}) {
        float side = left ? -1.0f : 1.0f;
        SceneObject& upper =
            bone(chest, left ? B::LeftUpperArm : B::RightUpperArm, {0.2f * side, 0.2f, 0}, a);
        SceneObject& lower =
            bone(upper, left ? B::LeftLowerArm : B::RightLowerArm, {d.upperArm * side, 0, 0}, a);
        SceneObject& h =
            bone(lower, left ? B::LeftHand : B::RightHand, {d.lowerArm * side, 0, 0}, a);
        if (d.fingers)
            hand(h, left, a);

        SceneObject& thigh =
            bone(hips, left ? B::LeftUpperLeg : B::RightUpperLeg, {0.1f * side, -0.05f, 0}, a);
        SceneObject& shin =
            bone(thigh, left ? B::LeftLowerLeg : B::RightLowerLeg, {0, -d.upperLeg, 0}, a);
        bone(shin, left ? B::LeftFoot : B::RightFoot, {0, -d.lowerLeg, 0}, a);
    }
    return hips;
}

} // namespace engine
