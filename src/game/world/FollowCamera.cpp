/*
 * Eases towards the target's position plus a fixed world offset, after the regular updates, and
 * then turns to face a point above the target's origin.
 */
#include "game/world/FollowCamera.h"

#include "engine/core/Runtime.h"

#include <cmath>

namespace game {

using namespace engine;

void FollowCamera::onAfterUpdate() {
    if (!target)
        target = runtime().findWithTag(targetTag);
    SceneObject* t = target.get();
    if (!t)
        return;
    Vector3 goal = t->transform().position() + offset;
    // The exponential makes the easing independent of frame rate: with smoothing 4, one frame of
    // 0.25 s covers 63% of the gap, as do two of 0.125 s together.
    float k = 1.0f - std::exp(-smoothing * runtime().time().deltaTime());
    transform().setPosition(Vector3::lerp(transform().position(), goal, k));
    transform().lookAt(t->transform().position() + Vector3(0, lookAtHeight, 0));
}

void FollowCamera::describe(FieldList& f) {
    f.add("target", target);
    f.add("targetTag", targetTag);
    f.add("offset", offset);
    f.add("lookAtHeight", lookAtHeight);
    f.add("smoothing", smoothing);
}

} // namespace game
