/*
 * Builds a three-object chain in its own Runtime, runs the two-bone solver on its joints and reads
 * the resulting world positions back. The solver moves the transforms in place, so each solve gets
 * a newly built arm. The tests cover goals inside and outside the reach, the choice of bend
 * direction and the blend weight.
 */
#include "engine/anim/TwoBoneIK.h"
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
// Shoulder at the origin, elbow 1 along x, wrist 1 further: a straight two-bone arm.
struct Arm {
    // Holds the objects the three pointers below refer to, so they are good only while this Arm
    // lives.
    Runtime rt;
    Transform* upper;
    Transform* lower;
    Transform* end;
    // Both offsets are local to the parent joint: {0, 0, 1} and {0, 1, 0} put the wrist at (0, 1,
    // 1).
    Arm(Vector3 lowerOffset = {1, 0, 0}, Vector3 endOffset = {1, 0, 0}) {
        SceneObject& s = rt.createObject("Shoulder");
        SceneObject& e = s.createChild("Elbow");
        SceneObject& w = e.createChild("Wrist");
        e.transform().setLocalPosition(lowerOffset);
        w.transform().setLocalPosition(endOffset);
        upper = &s.transform();
        lower = &e.transform();
        end = &w.transform();
    }
    float upperLength() const { return Vector3::distance(upper->position(), lower->position()); }
    float lowerLength() const { return Vector3::distance(lower->position(), end->position()); }
};
} // namespace

TEST(TwoBoneIK, ReachesAReachableGoalKeepingBoneLengths) {
    for (Vector3 goal : {Vector3{1.2f, 0.8f, 0}, Vector3{0.5f, 0, 1}, Vector3{1, 1, 1},
                         Vector3{0, -1.5f, 0.3f}, Vector3{-0.4f, 0.2f, 0}, Vector3{1.99f, 0, 0}}) {
        // Bent and straight starting poses, and unequal bone lengths.
        for (auto [lo, en] : {std::pair{Vector3{1, 0, 0}, Vector3{1, 0, 0}},
                              std::pair{Vector3{1, 0, 0}, Vector3{0, 0.6f, 0.8f}},
                              std::pair{Vector3{0.7f, 0.7f, 0}, Vector3{0.8f, 0, 0.6f}}}) {
            Arm arm(lo, en);
            float u = arm.upperLength(), l = arm.lowerLength();
            // A goal is reachable only between |u - l| and u + l from the shoulder. The goal at
            // 1.99 is tried with two unit bones but skipped for the third pose, whose bones add up
            // to about 1.98995.
            if (goal.magnitude() > u + l - 1e-3f || goal.magnitude() < std::abs(u - l) + 1e-3f)
                continue;
            ik::solveTwoBone(*arm.upper, *arm.lower, *arm.end, {.position = goal});
            EXPECT_LT(Vector3::distance(arm.end->position(), goal), 1e-3f) << toString(goal);
            EXPECT_NEAR(arm.upperLength(), u, 1e-4f);
            EXPECT_NEAR(arm.lowerLength(), l, 1e-4f);
        }
    }
}

TEST(TwoBoneIK, PointsStraightAtAGoalOutOfReach) {
    Arm arm({0, 0, 1}, {0, 1, 0}); // bent at the elbow to begin with
    Vector3 goal{3, 4, 0};
    ik::solveTwoBone(*arm.upper, *arm.lower, *arm.end, {.position = goal});
    Vector3 dir = goal.normalized();
    // The goal is 5 away and the bones add up to 2, so the wrist belongs at 2 * (0.6, 0.8, 0) =
    // (1.2, 1.6, 0).
    EXPECT_LT(Vector3::distance(arm.end->position(), dir * 2), 1e-3f);
    // A wrist 0.001 short of full reach still leaves room for an elbow about 0.03 off the line, so
    // each bone's direction is checked too.
    EXPECT_LT(Vector3::angle(arm.lower->position() - arm.upper->position(), dir), 0.1f);
    EXPECT_LT(Vector3::angle(arm.end->position() - arm.lower->position(), dir), 0.1f);
}

TEST(TwoBoneIK, BendsTowardsTheHintAndKeepsItsPlaneWithoutOne) {
    for (float side : {1.0f, -1.0f}) {
        Arm arm;
        ik::solveTwoBone(*arm.upper, *arm.lower, *arm.end,
                         {.position = {1.5f, 0, 0}, .hint = Vector3{0.75f, 0, side}});
        // With the wrist 1.5 away the elbow stands sqrt(1 - 0.75²), about 0.66, off the line;
        // multiplying by side lets one check serve both hints.
        EXPECT_GT(arm.lower->position().z * side, 0.3f);
        EXPECT_NEAR(arm.lower->position().y, 0, 1e-4f);
        EXPECT_LT(Vector3::distance(arm.end->position(), {1.5f, 0, 0}), 1e-3f);
    }
    // Already bent upwards: reaching closer keeps bending upwards.
    Arm bent({0.6f, 0.8f, 0}, {0.6f, -0.8f, 0});
    // The wrist moves from 1.2 to 1 away, which lifts the elbow from 0.8 to about 0.87.
    ik::solveTwoBone(*bent.upper, *bent.lower, *bent.end, {.position = {1, 0, 0}});
    EXPECT_GT(bent.lower->position().y, 0.5f);
    EXPECT_NEAR(bent.lower->position().z, 0, 1e-4f);
}

TEST(TwoBoneIK, WeightBlendsFromThePoseTowardsTheGoal) {
    Arm still, half;
    ik::solveTwoBone(*still.upper, *still.lower, *still.end, {.position = {0, 1, 0}, .weight = 0});
    EXPECT_EQ(still.end->position(), (Vector3{2, 0, 0}));
    EXPECT_EQ(still.lower->position(), (Vector3{1, 0, 0}));

    // Halfway from the wrist's start (2, 0, 0) to the goal is (1.5, 0.5, 0), itself within reach.
    ik::solveTwoBone(*half.upper, *half.lower, *half.end, {.position = {1, 1, 0}, .weight = 0.5f});
    EXPECT_LT(Vector3::distance(half.end->position(), {1.5f, 0.5f, 0}), 1e-3f);
}
