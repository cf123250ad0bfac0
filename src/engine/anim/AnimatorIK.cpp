// The animator's IK goals, look-at and IK pass (see Animator.h for where it runs).
#include "engine/anim/Animator.h"
#include "engine/anim/TwoBoneIK.h"

#include <algorithm>

namespace engine {

// --- IK --------------------------------------------------------------------------------

Transform* Animator::boneIfBound(HumanBone bone) const {
    // Null for a bone that has nothing mapped; callers skip such bones, so a partial rig still
    // works.
    SceneObject* o = bones_[static_cast<std::size_t>(bone)].get();
    return o ? &o->transform() : nullptr;
}

// For a goal whose end bone is mapped, runIKPass overwrites position and rotation before the hooks
// run, so a value set outside onIKPass is lost. Weights are not reset there.
void Animator::setIKPosition(IKGoal goal, Vector3 p) {
    goals_[static_cast<std::size_t>(goal)].position = p;
}
Vector3 Animator::getIKPosition(IKGoal goal) const {
    return goals_[static_cast<std::size_t>(goal)].position;
}
void Animator::setIKRotation(IKGoal goal, Quaternion r) {
    // Normalized here because solveIK slerps towards it, which needs a unit quaternion.
    goals_[static_cast<std::size_t>(goal)].rotation = r.normalized();
}
Quaternion Animator::getIKRotation(IKGoal goal) const {
    return goals_[static_cast<std::size_t>(goal)].rotation;
}
void Animator::setIKPositionWeight(IKGoal goal, float w) {
    goals_[static_cast<std::size_t>(goal)].positionWeight = std::clamp(w, 0.0f, 1.0f);
}
float Animator::getIKPositionWeight(IKGoal goal) const {
    return goals_[static_cast<std::size_t>(goal)].positionWeight;
}
void Animator::setIKRotationWeight(IKGoal goal, float w) {
    goals_[static_cast<std::size_t>(goal)].rotationWeight = std::clamp(w, 0.0f, 1.0f);
}
float Animator::getIKRotationWeight(IKGoal goal) const {
    return goals_[static_cast<std::size_t>(goal)].rotationWeight;
}

void Animator::setLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight,
                               float clampWeight) {
    // Each weight is limited to 0..1 on its own, so the product taken in solveIK stays in that
    // range too.
    auto c = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    lookAt_.weight = c(weight);
    lookAt_.body = c(bodyWeight);
    lookAt_.head = c(headWeight);
    lookAt_.eyes = c(eyesWeight);
    lookAt_.clamp = c(clampWeight);
}

void Animator::setBoneLocalRotation(HumanBone bone, Quaternion localRotation) {
    if (Transform* t = boneIfBound(bone))
        t->setLocalRotation(localRotation);
}

// Seeds the goals from the animated pose, lets the components adjust them, then solves. A hook
// that raises only a weight therefore pulls the limb to where the animation already put it.
void Animator::runIKPass() {
    // Goals start where the animation put the hands and feet.
    for (int g = 0; g < kIKGoalCount; ++g)
        if (Transform* end = boneIfBound(ikChain(static_cast<IKGoal>(g)).end)) {
            goals_[static_cast<std::size_t>(g)].position = end->position();
            goals_[static_cast<std::size_t>(g)].rotation = end->rotation();
        }
    inIKPass_ = true;
    const auto& components = sceneObject().components();
    // Indexed, with the size read again each turn, so no iterator is held across onIKPass, which
    // may run code that changes the component list.
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c && !c->destroyed() && c->isActiveAndEnabled())
            c->onIKPass(0);
    }
    // Cleared before solving, so the flag is true only while hooks run.
    inIKPass_ = false;
    solveIK();
}

void Animator::solveIK() {
    // Maps the clamp weight to the largest turn: 0 gives 180 degrees, 0.5 gives 90, 0.75 gives 45
    // and 1 gives 0.
    float clampDegrees = 180.0f * (1.0f - lookAt_.clamp);
    auto look = [&](HumanBone bone, float share) {
        // The overall weight scales each share: 0.5 with a head share of 0.8 turns the head by a
        // weight of 0.4. A zero product leaves the bone as animated.
        float w = lookAt_.weight * share;
        if (w <= 0)
            return;
        if (Transform* t = boneIfBound(bone))
            ik::aimAt(*t, lookAxis_[static_cast<std::size_t>(bone)], lookAt_.position, w,
                      clampDegrees);
    };
    // The body turns first so that the hands and feet are solved on the turned body, and
    // the head last so that it ends up on the target whatever the arms did.
    look(boneIfBound(HumanBone::Chest) ? HumanBone::Chest : HumanBone::Spine, lookAt_.body);

    // The bend direction comes from the animator's own object, not from the limb, so it doesn't
    // depend on the current pose.
    Vector3 forward = transform().forward();
    for (int g = 0; g < kIKGoalCount; ++g) {
        const Goal& goal = goals_[static_cast<std::size_t>(g)];
        if (goal.positionWeight <= 0 && goal.rotationWeight <= 0)
            continue;
        IKChain chain = ikChain(static_cast<IKGoal>(g));
        Transform* upper = boneIfBound(chain.upper);
        Transform* lower = boneIfBound(chain.lower);
        Transform* end = boneIfBound(chain.end);
        if (!end)
            continue;
        // Position needs the whole chain; with the upper or lower bone unmapped it is skipped, yet
        // the rotation below is still applied to the end bone.
        if (upper && lower && goal.positionWeight > 0) {
            bool leg =
                g == static_cast<int>(IKGoal::LeftFoot) || g == static_cast<int>(IKGoal::RightFoot);
            ik::TwoBoneTarget target{goal.position, goal.positionWeight};
            target.straightBend = leg ? forward : -forward; // knees bend forward, elbows back
            ik::solveTwoBone(*upper, *lower, *end, target);
        }
        // Comes after the position solve, since turning the upper and lower bones carries the end
        // bone round with them. At weight 0.25 it goes a quarter of the way from that rotation to
        // the goal's.
        if (goal.rotationWeight > 0)
            end->setRotation(
                Quaternion::slerp(end->rotation(), goal.rotation, goal.rotationWeight));
    }
    look(HumanBone::Head, lookAt_.head);
}

} // namespace engine
