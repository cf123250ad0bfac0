/*
 * Ties the humanoid bone enum to its text names in both directions and gives the three-bone chain
 * that each IK goal moves.
 */
#include "engine/anim/HumanBone.h"

#include <array>

namespace engine {

namespace {
// Indexed by the enum's value, so the order must match HumanBone exactly. A bone added to the enum
// but not here would still compile and leave an empty name at the end.
constexpr std::array<std::string_view, kHumanBoneCount> kNames = {
    "Hips",
    "Spine",
    "Chest",
    "Neck",
    "Head",
    "LeftUpperArm",
    "LeftLowerArm",
    "LeftHand",
    "RightUpperArm",
    "RightLowerArm",
    "RightHand",
    "LeftUpperLeg",
    "LeftLowerLeg",
    "LeftFoot",
    "RightUpperLeg",
    "RightLowerLeg",
    "RightFoot",
    "LeftThumbProximal",
    "LeftThumbIntermediate",
    "LeftThumbDistal",
    "LeftIndexProximal",
    "LeftIndexIntermediate",
    "LeftIndexDistal",
    "LeftMiddleProximal",
    "LeftMiddleIntermediate",
    "LeftMiddleDistal",
    "LeftRingProximal",
    "LeftRingIntermediate",
    "LeftRingDistal",
    "LeftLittleProximal",
    "LeftLittleIntermediate",
    "LeftLittleDistal",
    "RightThumbProximal",
    "RightThumbIntermediate",
    "RightThumbDistal",
    "RightIndexProximal",
    "RightIndexIntermediate",
    "RightIndexDistal",
    "RightMiddleProximal",
    "RightMiddleIntermediate",
    "RightMiddleDistal",
    "RightRingProximal",
    "RightRingIntermediate",
    "RightRingDistal",
    "RightLittleProximal",
    "RightLittleIntermediate",
    "RightLittleDistal",
};
} // namespace

std::string_view humanBoneName(HumanBone bone) {
    int i = static_cast<int>(bone);
    // The range check covers HumanBone::Count and bad casts, which give "None" instead of reading
    // past the table.
    return i >= 0 && i < kHumanBoneCount ? kNames[i] : std::string_view("None");
}

std::optional<HumanBone> humanBoneFromName(std::string_view name) {
    // The match is exact and case-sensitive: "LeftHand" is found, "lefthand" is not. "None" isn't
    // in the table, so it gives nullopt.
    for (int i = 0; i < kHumanBoneCount; ++i)
        if (kNames[i] == name)
            return static_cast<HumanBone>(i);
    return std::nullopt;
}

IKChain ikChain(IKGoal goal) {
    switch (goal) {
    case IKGoal::LeftFoot:
        return {HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot};
    case IKGoal::RightFoot:
        return {HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot};
    case IKGoal::LeftHand:
        return {HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand};
    case IKGoal::RightHand:
    // Shares its case with default, so a value outside the enum yields the right arm's chain and
    // every path returns.
    default:
        return {HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand};
    }
}

} // namespace engine
