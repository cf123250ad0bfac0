/*
 * Supplies the easing curves, the handle's calls and the way a tween is ended early. Each handle
 * call first goes through live(), which yields the pooled record only while this handle's own
 * tween still runs, so setters on an ended tween change nothing and still chain. kill() hands over
 * to TweenState::end(), which marks the record but leaves returning it to the pool to the
 * service's sweep.
 */
#include "engine/anim/Tween.h"

#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

float easeValue(Ease ease, float t) {
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    constexpr float c1 = 1.70158f;
    constexpr float c2 = c1 * 1.525f;
    // One more than c1, so InBack lands on c3 - c1 = 1 at t = 1.
    constexpr float c3 = c1 + 1;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
        return std::sin(t * kPi / 2);
    case Ease::InOutSine:
        return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
        // Both halves meet at 0.5; at t = 0.75 this gives 1 - 0.25 / 2 = 0.875.
        return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic:
        return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InBack:
        return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack:
        return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    case Ease::InOutBack:
        return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                        : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    }
    return t;
}

std::shared_ptr<TweenState> Tween::live() const {
    auto s = state_.lock();
    return s && !s->dead && s->generation == generation_ ? s : nullptr;
}

Tween& Tween::setEase(Ease ease) {
    if (auto s = live())
        s->ease = ease;
    return *this;
}
Tween& Tween::setDelay(float seconds) {
    if (auto s = live())
        s->delay = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::setSnapping(bool snapping) {
    if (auto s = live())
        s->snapping = snapping;
    return *this;
}
Tween& Tween::onStart(TweenCallback fn) {
    if (auto s = live())
        s->onStart = std::move(fn);
    return *this;
}
Tween& Tween::onComplete(TweenCallback fn) {
    if (auto s = live())
        s->onComplete = std::move(fn);
    return *this;
}

bool Tween::isActive() const {
    return live() != nullptr;
}

void Tween::kill(bool complete) {
    if (auto s = live())
        s->end(complete);
}

void TweenState::end(bool complete) {
    // Set before any callback, so a kill() from inside onComplete finds no live tween and cannot
    // end it twice.
    dead = true;
    if (!complete || !targetAlive())
        return;
    if (!started && drive)
        drive(TweenStep::Capture, 0, false);
    if (drive)
        drive(TweenStep::Finish, 1, false);
    if (onComplete) {
        // Keeps sweep() from resetting the record, and with it the callback being run, if
        // onComplete kills other tweens.
        inCallback = true;
        onComplete();
        inCallback = false;
    }
}

} // namespace engine
