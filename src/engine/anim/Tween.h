// Tweens: a value driven from where it is towards a target over a time, with an easing
// curve, an optional delay, and start and completion callbacks. This header holds the
// easing curves, the handle the game keeps, and the running tween's record; the
// TweenService runs them and Tweener makes the common ones.
//
// Records are pooled by the service and their callbacks live inside them, so starting and
// ending a tween on a steady frame allocates nothing.
#pragma once

#include "engine/core/InlineFunction.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

#include <cstdint>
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

/// What a tween's value function is asked to do.
enum class TweenStep {
    Capture, // read the start value
    Apply,   // write the value at an eased progress (rounded to whole units with `snap`)
    Finish,  // write the exact end value
};

/// A start or completion callback: room for a pointer or a weak handle or two.
using TweenCallback = InlineFunction<void(), 48>;
/// The value function of a tween: its getter, setter and both end values together.
using TweenDrive = InlineFunction<void(TweenStep step, float eased, bool snap), 96>;

/// One running tween, a record of the TweenService's pool.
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
    /// Counts the record's uses, so a handle on an ended tween never reaches the next one.
    std::uint32_t generation = 0;

    /// Its completion callback is running (from an end()): the record must not be reused
    /// under it, even when that callback ends other tweens.
    bool inCallback = false;

    TweenDrive drive;
    TweenCallback onStart, onComplete;

    /// Ends the tween; with `complete` (and a live target) the value jumps to its end and
    /// onComplete runs.
    void end(bool complete);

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
    /// `state` shares the pool's lifetime; the handle reads as ended once the record is reused.
    Tween(std::weak_ptr<TweenState> state, std::uint32_t generation)
        : state_(std::move(state)), generation_(generation) {}

    Tween& setEase(Ease ease);
    Tween& setDelay(float seconds);
    /// Rounds the value to whole units while it runs (the end value stays exact).
    Tween& setSnapping(bool snapping);
    /// Runs when the tween starts moving (after its delay), on its first update.
    Tween& onStart(TweenCallback fn);
    /// Runs once the value has been set to its end.
    Tween& onComplete(TweenCallback fn);

    bool isActive() const;
    /// Stops the tween; with `complete` the value jumps to its end and onComplete runs.
    void kill(bool complete = false);

private:
    std::shared_ptr<TweenState> live() const;
    std::weak_ptr<TweenState> state_;
    std::uint32_t generation_ = 0;
};

} // namespace engine
