/*
 * Forwards a component's requests to its scene object and that object's runtime. Routines and
 * timers are started with the component as owner, which is what lets them be cancelled as a group.
 * Only setEnabled() and isActiveAndEnabled() test for an object; the other calls need one
 * attached.
 */
#include "engine/core/Component.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine {

Transform& Component::transform() const {
    return object_->transform();
}
Runtime& Component::runtime() const {
    return object_->runtime();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    if (object_)
        object_->runtime().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyRequested_ && object_ && object_->activeInHierarchy();
}

RoutineId Component::startRoutine(Routine routine) {
    return runtime().startRoutine(*this, std::move(routine));
}
void Component::stopRoutine(RoutineId id) {
    runtime().stopRoutine(id);
}
void Component::stopAllRoutines() {
    runtime().stopRoutines(*this);
}

void Component::invoke(std::function<void()> fn, float delaySeconds) {
    runtime().addTimer(*this, std::move(fn), delaySeconds, 0.0f);
}

void Component::invokeRepeating(std::function<void()> fn, float delaySeconds, float periodSeconds) {
    // Zero, negative, NaN and very short periods become 1 ms, so a repeating timer does not pass
    // the 0 that invoke() uses.
    runtime().addTimer(*this, std::move(fn), delaySeconds,
                       periodSeconds > 1e-3f ? periodSeconds : 1e-3f);
}

void Component::cancelInvokes() {
    runtime().cancelTimers(*this);
}

} // namespace engine
