// Tweens: a value driven from where it is towards a target over a time, with an easing
// curve, an optional delay, and start and completion callbacks. This header holds the
// easing curves, the handle the game keeps, and the running tween's record; the
// TweenService runs them and Tweener makes the common ones.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

#include <functional>
#include <memory>

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
};

/// The eased progress for a linear progress `t` in 0..1 (0 and 1 map to themselves; the
/// Back curves overshoot in between).
float easeValue(Ease ease, float t);

/// One running tween, owned by the TweenService.
struct TweenState {
    const void* target = nullptr; // what kill(target) matches
    Ref<SceneObject> owner;       // the tween dies quietly with this object, when set
    bool hasOwner = false;
    std::weak_ptr<Liveness> targetToken; // and with the target itself (a component)
    bool hasToken = false;

    float duration = 0;
    float delay = 0;
    double elapsed = 0;
    Ease ease = Ease::OutQuad;
    bool snapping = false; // round to whole units while it runs
    bool started = false;
    bool dead = false;

    std::function<void()> capture;                     // reads the start value
    std::function<void(float eased, bool snap)> apply; // writes the value at a progress
    std::function<void()> finish;                      // writes the exact end value
    std::function<void()> onStart, onComplete;

    /// False once the owner is destroyed (or destroying): the tween must not touch it.
    bool targetAlive() const {
        if (hasOwner && (!owner || owner->destroyed()))
            return false;
        if (hasToken) {
            auto t = targetToken.lock();
            return t && t->alive;
        }
        return true;
    }
};

/// The game's handle on a tween, for setting it up right after making it. Calls on a
/// handle whose tween has ended do nothing.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::weak_ptr<TweenState> state) : state_(std::move(state)) {}

    Tween& setEase(Ease ease);
    Tween& setDelay(float seconds);
    /// Rounds the value to whole units while it runs (the end value stays exact).
    Tween& setSnapping(bool snapping);
    /// Runs when the tween starts moving (after its delay), on its first update.
    Tween& onStart(std::function<void()> fn);
    /// Runs once the value has been set to its end.
    Tween& onComplete(std::function<void()> fn);

    bool isActive() const;
    /// Stops the tween; with `complete` the value jumps to its end and onComplete runs.
    void kill(bool complete = false);

private:
    std::shared_ptr<TweenState> live() const;
    std::weak_ptr<TweenState> state_;
};

} // namespace engine
