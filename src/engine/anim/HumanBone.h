// Humanoid rig vocabulary: the bones an animator can map onto a character hierarchy and the
// four limb goals of the IK pass.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class HumanBone {
    Hips,
    Spine,
    Chest,
    Neck,
    Head,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    LeftThumbProximal,
    LeftThumbIntermediate,
    LeftThumbDistal,
    LeftIndexProximal,
    LeftIndexIntermediate,
    LeftIndexDistal,
    LeftMiddleProximal,
    LeftMiddleIntermediate,
    LeftMiddleDistal,
    LeftRingProximal,
    LeftRingIntermediate,
    LeftRingDistal,
    LeftLittleProximal,
    LeftLittleIntermediate,
    LeftLittleDistal,
    RightThumbProximal,
    RightThumbIntermediate,
    RightThumbDistal,
    RightIndexProximal,
    RightIndexIntermediate,
    RightIndexDistal,
    RightMiddleProximal,
    RightMiddleIntermediate,
    RightMiddleDistal,
    RightRingProximal,
    RightRingIntermediate,
    RightRingDistal,
    RightLittleProximal,
    RightLittleIntermediate,
    RightLittleDistal,
    Count
};

constexpr int kHumanBoneCount = static_cast<int>(HumanBone::Count);

/// The bone's name ("LeftUpperArm"); also the transform name mapBonesByName() looks for.
std::string_view humanBoneName(HumanBone bone);
std::optional<HumanBone> humanBoneFromName(std::string_view name);

/// Limb goals of the IK pass, in the order the game walks them.
enum class IKGoal { LeftFoot, RightFoot, LeftHand, RightHand };
constexpr int kIKGoalCount = 4;

struct IKChain {
    HumanBone upper, lower, end;
};
/// The three bones a goal moves: upper leg/arm, lower leg/arm, foot/hand.
IKChain ikChain(IKGoal goal);

} // namespace engine
