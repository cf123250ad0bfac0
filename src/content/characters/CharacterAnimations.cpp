#include "content/characters/CharacterAnimations.h"

#include <cmath>
#include <initializer_list>
#include <utility>

namespace content {

using engine::AnimationClip;
using engine::HumanBone;
using engine::Vector3;
using B = HumanBone;

namespace {

using Keys = std::initializer_list<std::pair<float, Vector3>>; // seconds, Euler degrees

void keys(AnimationClip& c, HumanBone bone, Keys ks) {
    for (const auto& [t, e] : ks)
        c.addRotationKey(bone, t, e);
}

/// The right side's rotation that mirrors a left side's one across the body's middle plane.
Vector3 mirrored(Vector3 e) {
    return {e.x, -e.y, -e.z};
}

/// The same keys on both sides, mirrored.
void pair(AnimationClip& c, HumanBone left, HumanBone right, Keys ks) {
    for (const auto& [t, e] : ks) {
        c.addRotationKey(left, t, e);
        c.addRotationKey(right, t, mirrored(e));
    }
}

/// A looping limb cycle for the left side; the right side plays it half a cycle later.
void stride(AnimationClip& c, HumanBone left, HumanBone right, Keys ks) {
    const float length = c.length();
    for (const auto& [t, e] : ks) {
        c.addRotationKey(left, t, e);
        if (t >= length)
            continue; // the same as the key at 0, which the right side already has
        float tr = std::fmod(t + length * 0.5f, length);
        c.addRotationKey(right, tr, mirrored(e));
        if (tr == 0) // the wrap point needs both ends
            c.addRotationKey(right, length, mirrored(e));
    }
}

void hipsHeight(AnimationClip& c, float hipsY, std::initializer_list<std::pair<float, float>> ks) {
    for (const auto& [t, dy] : ks)
        c.addPositionKey(B::Hips, t, {0, hipsY + dy, 0});
}

/// Arms relaxed by the sides: the pose the idle breathes around and the other clips return to.
constexpr Vector3 kArmRest{3, 0, -7};
constexpr Vector3 kElbowRest{-8, 0, 0};

std::shared_ptr<AnimationClip> idle(float hipsY, float s) {
    auto c = std::make_shared<AnimationClip>("Idle", 2.4f, true);
    keys(*c, B::Spine, {{0, {0, 0, 0}}, {1.2f, {-1.5f, 0, 0.5f}}, {2.4f, {0, 0, 0}}});
    keys(*c, B::Chest, {{0, {0, 0, 0}}, {1.2f, {-2.5f, 0, 0}}, {2.4f, {0, 0, 0}}});
    keys(*c, B::Neck, {{0, {0, 0, 0}}, {1.2f, {2, 0, 0}}, {2.4f, {0, 0, 0}}});
    keys(*c, B::Head, {{0, {0, -3, 0}}, {0.8f, {-1, 2, 0}}, {1.6f, {1, 4, 1}}, {2.4f, {0, -3, 0}}});
    pair(*c, B::LeftUpperArm, B::RightUpperArm,
         {{0, kArmRest}, {1.2f, {kArmRest.x - 2, 0, kArmRest.z - 2}}, {2.4f, kArmRest}});
    pair(*c, B::LeftLowerArm, B::RightLowerArm,
         {{0, kElbowRest}, {1.2f, {-11, 0, 0}}, {2.4f, kElbowRest}});
    pair(*c, B::LeftUpperLeg, B::RightUpperLeg, {{0, {0, 0, 1}}, {2.4f, {0, 0, 1}}});
    pair(*c, B::LeftLowerLeg, B::RightLowerLeg,
         {{0, {0, 0, 0}}, {1.2f, {1.5f, 0, 0}}, {2.4f, {0, 0, 0}}});
    pair(*c, B::LeftFoot, B::RightFoot, {{0, {0, 0, -1}}, {1.2f, {-1, 0, -1}}, {2.4f, {0, 0, -1}}});
    hipsHeight(*c, hipsY, {{0, 0}, {1.2f, -0.004f * s}, {2.4f, 0}});
    return c;
}

/// One second per cycle; the left foot strikes the ground at 0, the right at 0.5.
std::shared_ptr<AnimationClip> walk(float hipsY, float s) {
    auto c = std::make_shared<AnimationClip>("Walk", 1.0f, true);
    stride(*c, B::LeftUpperLeg, B::RightUpperLeg,
           {{0, {-26, 0, 0}},
            {0.25f, {-2, 0, 0}},
            {0.5f, {20, 0, 0}},
            {0.75f, {-14, 0, 0}},
            {1.0f, {-26, 0, 0}}});
    stride(*c, B::LeftLowerLeg, B::RightLowerLeg,
           {{0, {4, 0, 0}},
            {0.12f, {14, 0, 0}},
            {0.25f, {6, 0, 0}},
            {0.5f, {22, 0, 0}},
            {0.62f, {58, 0, 0}},
            {0.75f, {46, 0, 0}},
            {0.88f, {14, 0, 0}},
            {1.0f, {4, 0, 0}}});
    stride(*c, B::LeftFoot, B::RightFoot,
           {{0, {-12, 0, 0}},
            {0.12f, {-6, 0, 0}},
            {0.25f, {-3, 0, 0}},
            {0.5f, {22, 0, 0}},
            {0.62f, {6, 0, 0}},
            {0.75f, {-8, 0, 0}},
            {1.0f, {-12, 0, 0}}});
    // Arms swing against the legs, elbows bending as they come forward.
    stride(*c, B::LeftUpperArm, B::RightUpperArm,
           {{0, {24, 0, -6}},
            {0.25f, {2, 0, -6}},
            {0.5f, {-26, 0, -7}},
            {0.75f, {2, 0, -6}},
            {1.0f, {24, 0, -6}}});
    stride(*c, B::LeftLowerArm, B::RightLowerArm,
           {{0, {-10, 0, 0}},
            {0.25f, {-18, 0, 0}},
            {0.5f, {-38, 0, 0}},
            {0.75f, {-18, 0, 0}},
            {1.0f, {-10, 0, 0}}});
    // The pelvis turns with the forward leg and the chest turns back against it.
    keys(*c, B::Hips,
         {{0, {0, 6, 0}},
          {0.25f, {0, 0, 2}},
          {0.5f, {0, -6, 0}},
          {0.75f, {0, 0, -2}},
          {1.0f, {0, 6, 0}}});
    keys(*c, B::Spine, {{0, {4, -3, 0}}, {0.5f, {4, 3, 0}}, {1.0f, {4, -3, 0}}});
    keys(*c, B::Chest, {{0, {2, -6, 0}}, {0.5f, {2, 6, 0}}, {1.0f, {2, -6, 0}}});
    keys(*c, B::Head, {{0, {-4, 3, 0}}, {0.5f, {-4, -3, 0}}, {1.0f, {-4, 3, 0}}});
    hipsHeight(*c, hipsY,
               {{0, -0.025f * s},
                {0.25f, 0.012f * s},
                {0.5f, -0.025f * s},
                {0.75f, 0.012f * s},
                {1.0f, -0.025f * s}});
    return c;
}

/// A leap that reads from the follow camera behind the character: the left knee drawn up
/// high, the right leg kicked back with its heel up, both arms flung up over the head in a
/// V; held until the character lands.
std::shared_ptr<AnimationClip> jump(float hipsY, float s) {
    auto c = std::make_shared<AnimationClip>("Jump", 0.5f, false);
    keys(*c, B::LeftUpperLeg, {{0, {-10, 0, 0}}, {0.18f, {-70, 0, 4}}, {0.5f, {-64, 0, 4}}});
    keys(*c, B::LeftLowerLeg, {{0, {15, 0, 0}}, {0.18f, {95, 0, 0}}, {0.5f, {88, 0, 0}}});
    keys(*c, B::RightUpperLeg, {{0, {-10, 0, 0}}, {0.18f, {22, 0, -4}}, {0.5f, {18, 0, -4}}});
    keys(*c, B::RightLowerLeg, {{0, {15, 0, 0}}, {0.18f, {78, 0, 0}}, {0.5f, {70, 0, 0}}});
    pair(*c, B::LeftFoot, B::RightFoot, {{0, {0, 0, 0}}, {0.18f, {24, 0, 0}}, {0.5f, {20, 0, 0}}});
    pair(*c, B::LeftUpperArm, B::RightUpperArm,
         {{0, kArmRest}, {0.18f, {-14, 0, -138}}, {0.5f, {-10, 0, -130}}});
    pair(*c, B::LeftLowerArm, B::RightLowerArm,
         {{0, kElbowRest}, {0.18f, {-18, 0, -14}}, {0.5f, {-16, 0, -12}}});
    keys(*c, B::Spine, {{0, {0, 0, 0}}, {0.18f, {8, 0, 0}}, {0.5f, {6, 0, 0}}});
    keys(*c, B::Chest, {{0, {0, 0, 0}}, {0.18f, {-6, 0, 0}}, {0.5f, {-4, 0, 0}}});
    keys(*c, B::Head, {{0, {0, 0, 0}}, {0.18f, {-14, 0, 0}}, {0.5f, {-10, 0, 0}}});
    hipsHeight(*c, hipsY, {{0, 0}, {0.5f, 0.03f * s}});
    return c;
}

/// The cheer: a crouch, a hop with both arms flung up, a wave of the arms, back to standing.
std::shared_ptr<AnimationClip> oley(float hipsY, float s) {
    auto c = std::make_shared<AnimationClip>("Oley", 1.6f, false);
    pair(*c, B::LeftUpperLeg, B::RightUpperLeg,
         {{0, {0, 0, 1}},
          {0.22f, {-32, 0, 3}},
          {0.45f, {-4, 0, 4}},
          {0.7f, {-26, 0, 3}},
          {0.9f, {-3, 0, 1}},
          {1.6f, {0, 0, 1}}});
    pair(*c, B::LeftLowerLeg, B::RightLowerLeg,
         {{0, {0, 0, 0}},
          {0.22f, {56, 0, 0}},
          {0.45f, {8, 0, 0}},
          {0.7f, {44, 0, 0}},
          {0.9f, {4, 0, 0}},
          {1.6f, {0, 0, 0}}});
    pair(*c, B::LeftFoot, B::RightFoot,
         {{0, {0, 0, -1}},
          {0.22f, {-24, 0, -1}},
          {0.45f, {22, 0, -1}},
          {0.7f, {-18, 0, -1}},
          {0.9f, {-1, 0, -1}},
          {1.6f, {0, 0, -1}}});
    pair(*c, B::LeftUpperArm, B::RightUpperArm,
         {{0, kArmRest},
          {0.22f, {22, 0, -12}},
          {0.45f, {-8, 0, -162}},
          {0.62f, {-6, 0, -150}},
          {0.8f, {-10, 0, -170}},
          {0.98f, {-6, 0, -148}},
          {1.16f, {-10, 0, -168}},
          {1.3f, {-4, 0, -150}},
          {1.6f, kArmRest}});
    pair(*c, B::LeftLowerArm, B::RightLowerArm,
         {{0, kElbowRest},
          {0.22f, {-20, 0, 0}},
          {0.45f, {-6, 0, -12}},
          {0.62f, {-8, 0, -28}},
          {0.8f, {-6, 0, -8}},
          {0.98f, {-8, 0, -30}},
          {1.16f, {-6, 0, -8}},
          {1.3f, {-10, 0, -20}},
          {1.6f, kElbowRest}});
    keys(*c, B::Spine,
         {{0, {0, 0, 0}},
          {0.22f, {12, 0, 0}},
          {0.45f, {-6, 0, 0}},
          {0.7f, {8, 0, 0}},
          {0.9f, {-2, 0, 0}},
          {1.6f, {0, 0, 0}}});
    keys(*c, B::Chest,
         {{0, {0, 0, 0}}, {0.8f, {-3, 0, 4}}, {1.16f, {-3, 0, -4}}, {1.6f, {0, 0, 0}}});
    keys(*c, B::Head,
         {{0, {0, 0, 0}},
          {0.22f, {6, 0, 0}},
          {0.45f, {-16, 0, 0}},
          {0.8f, {-10, 0, 6}},
          {1.16f, {-10, 0, -6}},
          {1.6f, {0, 0, 0}}});
    hipsHeight(*c, hipsY,
               {{0, 0},
                {0.22f, -0.09f * s},
                {0.45f, 0.14f * s},
                {0.7f, -0.07f * s},
                {0.9f, 0},
                {1.6f, 0}});
    return c;
}

/// Seated at a car's wheel: thighs level, shins down, hands forward; the hips drop by the
/// thigh's length so the feet stay on the root's floor.
std::shared_ptr<AnimationClip> sit(float hipsY, float upperLeg) {
    auto c = std::make_shared<AnimationClip>("Sit", 1.0f, true);
    pair(*c, B::LeftUpperLeg, B::RightUpperLeg, {{0, {-88, 0, 4}}});
    pair(*c, B::LeftLowerLeg, B::RightLowerLeg, {{0, {80, 0, 0}}});
    pair(*c, B::LeftFoot, B::RightFoot, {{0, {8, 0, 0}}});
    pair(*c, B::LeftUpperArm, B::RightUpperArm, {{0, {-45, 0, -8}}});
    pair(*c, B::LeftLowerArm, B::RightLowerArm, {{0, {-35, 0, 0}}});
    keys(*c, B::Spine, {{0, {-8, 0, 0}}});
    keys(*c, B::Head, {{0, {6, 0, 0}}});
    hipsHeight(*c, hipsY, {{0, -upperLeg * 0.96f}});
    return c;
}

} // namespace

std::shared_ptr<engine::AnimatorController> makeCharacterController(float hipsY, float upperLeg) {
    using engine::AnimatorCondition;
    using engine::AnimatorTransition;
    using engine::ConditionMode;
    const float s = hipsY / 0.975f; // the clips' heights scale with the character
    auto ctl = std::make_shared<engine::AnimatorController>("Character");
    ctl->addBool("IsGrounded", true);
    ctl->addFloat("Blend", 0);
    ctl->addBlendState("Locomotion", "Blend", {{0, idle(hipsY, s)}, {1, walk(hipsY, s)}});
    ctl->addState("Jump", jump(hipsY, s));
    ctl->addState("Oley", oley(hipsY, s));
    ctl->addState("Sit", sit(hipsY, upperLeg));
    ctl->addEvent("Oley", 1, kCheerEndEvent);

    ctl->addTransition({.from = "Locomotion",
                        .to = "Jump",
                        .conditions = {{"IsGrounded", ConditionMode::IfNot}},
                        .duration = 0.1f});
    ctl->addTransition({.from = "Jump",
                        .to = "Locomotion",
                        .conditions = {{"IsGrounded", ConditionMode::If}},
                        .duration = 0.15f});
    // The cheer always plays to its end, so its end event (which unlocks the selection
    // buttons) is never skipped by a jump.
    ctl->addTransition({.from = "Oley",
                        .to = "Locomotion",
                        .hasExitTime = true,
                        .exitTime = 1,
                        .duration = 0.25f});
    return ctl;
}

} // namespace content
