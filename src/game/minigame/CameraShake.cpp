/*
 * Offsets the object from a stored rest position on each update while time remains, then puts it
 * back exactly.
 */
#include "game/minigame/CameraShake.h"

#include "engine/core/Runtime.h"

#include <cmath>

namespace game::minigame {

void CameraShake::Shake(float seconds, float strength) {
    if (seconds <= 0)
        return;
    // Only a fresh shake records the rest position; during a running one the object is displaced,
    // and that offset would become permanent.
    if (!shaking())
        rest_ = transform().localPosition();
    duration = seconds;
    magnitude = strength;
    remaining_ = seconds;
    elapsed_ = 0;
}

void CameraShake::onUpdate() {
    if (!shaking())
        return;
    const float dt = runtime().time().deltaTime();
    remaining_ -= dt;
    elapsed_ += dt;
    if (remaining_ <= 0) {
        stop();
        return;
    }
    // Fades linearly: magnitude 0.5 with half the duration left gives 0.25.
    const float k = magnitude * (remaining_ / duration);
    const float t = elapsed_;
    transform().setLocalPosition(
        rest_ + engine::Vector3{k * std::sin(t * 71.0f), k * std::sin(t * 53.0f + 1.3f), 0});
}

void CameraShake::stop() {
    remaining_ = 0;
    transform().setLocalPosition(rest_);
}

// Updates stop while disabled, so the rest position is restored now.
void CameraShake::onDisable() {
    if (shaking())
        stop();
}

void CameraShake::describe(engine::FieldList& f) {
    f.add("duration", duration);
    f.add("magnitude", magnitude);
}

} // namespace game::minigame
