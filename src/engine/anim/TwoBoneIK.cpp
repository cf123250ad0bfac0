/*
 * Poses a two-bone chain and aims single bones, working from world positions and writing world
 * rotations. solveTwoBone() blends the goal by weight, picks a bend direction, places the middle
 * joint by the law of cosines, then turns the upper bone and after it the lower. aimAt() makes one
 * turn, limited by angle and weight. Degenerate input, such as a zero-length bone, leaves the pose
 * untouched.
 */
#include "engine/anim/TwoBoneIK.h"

#include <algorithm>
#include <cmath>

namespace engine::ik {

namespace {
constexpr float kEps = 1e-6f;

// Any direction perpendicular to `d` (unit).
Vector3 perpendicular(Vector3 d) {
    // Crossing with an axis nearly parallel to d would give a vector near zero, so steep
    // directions use right instead of up.
    Vector3 p = Vector3::cross(d, std::abs(d.y) < 0.9f ? Vector3::up() : Vector3::right());
    return p.normalized();
}

// The part of `v` at right angles to the unit direction `d`, normalised; zero when none.
Vector3 across(Vector3 v, Vector3 d) {
    Vector3 p = v - d * Vector3::dot(v, d);
    return p.sqrMagnitude() > kEps * kEps ? p.normalized() : Vector3{};
}
} // namespace

void solveTwoBone(Transform& upper, Transform& lower, Transform& end, const TwoBoneTarget& target) {
    float w = std::clamp(target.weight, 0.0f, 1.0f);
    if (w <= 0)
        return;
    Vector3 a = upper.position();
    Vector3 b = lower.position();
    Vector3 c = end.position();
    Vector3 goal = Vector3::lerp(c, target.position, w);

    float upperLen = (b - a).magnitude();
    float lowerLen = (c - b).magnitude();
    Vector3 toGoal = goal - a;
    float dist = toGoal.magnitude();
    if (upperLen < kEps || lowerLen < kEps || dist < kEps)
        return;
    Vector3 dir = toGoal / dist;
    float reachMax = upperLen + lowerLen;
    // The 1e-4 floor keeps dist off zero in the division below when both bones are equally long;
    // the outer min keeps the clamp's bounds in order for tiny chains.
    float reachMin = std::min(std::max(std::abs(upperLen - lowerLen), 1e-4f), reachMax);
    dist = std::clamp(dist, reachMin, reachMax);

    Vector3 bend;
    if (target.hint)
        bend = across(*target.hint - a, dir);
    // A zero bend means the previous source was missing or lay along the goal line, so the next
    // one is tried.
    if (bend.sqrMagnitude() == 0)
        bend = across(b - a, dir);
    if (bend.sqrMagnitude() == 0)
        bend = across(target.straightBend, dir);
    if (bend.sqrMagnitude() == 0)
        bend = perpendicular(dir);

    // Law of cosines: the angle at the upper joint between the goal line and the upper bone.
    float cosA = (upperLen * upperLen + dist * dist - lowerLen * lowerLen) / (2 * upperLen * dist);
    // Bones of 3 and 4 with dist 5 give cosA = 18 / 30 = 0.6 and sinA = 0.8, so the middle joint
    // sits 1.8 along the goal line and 2.4 to the side.
    cosA = std::clamp(cosA, -1.0f, 1.0f);
    float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
    Vector3 middle = a + dir * (upperLen * cosA) + bend * (upperLen * sinA);

    upper.setRotation(Quaternion::fromToRotation(b - a, middle - a) * upper.rotation());
    // Read again because turning the upper bone has moved the joints below it.
    Vector3 b2 = lower.position();
    Vector3 c2 = end.position();
    Vector3 reach = a + dir * dist;
    lower.setRotation(Quaternion::fromToRotation(c2 - b2, reach - b2) * lower.rotation());
}

void aimAt(Transform& bone, Vector3 localAim, Vector3 worldTarget, float weight, float maxDegrees) {
    weight = std::clamp(weight, 0.0f, 1.0f);
    if (weight <= 0)
        return;
    Vector3 aim = (bone.rotation() * localAim).normalized();
    Vector3 want = (worldTarget - bone.position()).normalized();
    if (aim.sqrMagnitude() == 0 || want.sqrMagnitude() == 0)
        return;
    Quaternion full = Quaternion::fromToRotation(aim, want);
    float angle = Vector3::angle(aim, want);
    float limit = std::max(0.0f, maxDegrees);
    // With a 90 degree angle and a limit of 60 this is 2/3; a weight of 0.5 then turns the bone 30
    // degrees.
    float fraction = angle > limit && angle > 0 ? limit / angle : 1.0f;
    Quaternion turn = Quaternion::slerp(Quaternion::identity(), full, fraction * weight);
    bone.setRotation(turn * bone.rotation());
}

} // namespace engine::ik
