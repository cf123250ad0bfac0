// Tweener: the game's entry to tweens, on the current runtime's TweenService.
//
//   Tweener::moveX(car.transform(), rightLane, moveInterval)
//       .onStart([this] { RotateCarRight(); })
//       .onComplete([this] { RotateCarRight(); });
//   Tweener::color(spriteRenderer, faded, 0.3f).onComplete(...);
//   Tweener::anchorPosY(scoreRect, -124, 1.0f, true);
//   Tweener::kill(&spriteRenderer);   // no callbacks run
//
// Tweens ease with OutQuad unless told otherwise.
#pragma once

#include "engine/anim/TweenService.h"
#include "engine/core/Runtime.h"

namespace engine {

class Tweener {
public:
    static TweenService& service() { return Runtime::current().service<TweenService>(); }

    static Tween moveX(Transform& transform, float x, float seconds, bool snapping = false) {
        return service().moveX(transform, x, seconds, snapping);
    }
    /// Shortest way to the Euler angles (degrees, world rotation).
    static Tween rotate(Transform& transform, Vector3 eulerDeg, float seconds) {
        return service().rotate(transform, eulerDeg, seconds);
    }
    template <ColorTweenTarget T> static Tween color(T& target, Color end, float seconds) {
        return service().color(target, end, seconds);
    }
    template <AnchoredTweenTarget T>
    static Tween anchorPosY(T& target, float y, float seconds, bool snapping = false) {
        return service().anchorPosY(target, y, seconds, snapping);
    }
    template <class T, class Get, class Set>
    static Tween to(Get get, Set set, T end, float seconds, TweenTarget target = {}) {
        return service().to<T>(std::move(get), std::move(set), end, seconds, target);
    }
    static int kill(const void* target, bool complete = false) {
        return service().kill(target, complete);
    }
};

} // namespace engine
