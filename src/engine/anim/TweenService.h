// The tween runner: a service that advances every tween once per frame with the scaled
// frame time, after the per-frame hooks and routines. Tweens made while it runs (in a
// callback) start on the next frame. A tween whose owner object is destroyed is dropped
// without touching the object or running its callbacks.
//
// The records are pooled: an ended tween's record goes back to the pool once the frame's
// update is over and the next tween takes it, so steady play (a lane change a second, a
// fade on every hit) makes no new records. The pool grows only when more tweens run at once
// than ever before.
#pragma once

#include "engine/anim/Tween.h"
#include "engine/core/Math.h"
#include "engine/core/Service.h"
#include "engine/core/Transform.h"

#include <cmath>
#include <concepts>
#include <cstddef>
#include <deque>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Runtime;

/// What a tween works on: `key` is matched by kill(target); the tween ends quietly when
/// `owner` goes away.
struct TweenTarget {
    const void* key = nullptr;
    SceneObject* owner = nullptr;
    std::weak_ptr<Liveness> token; // set for components: the tween also ends with them
};

namespace tweening {
inline float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline Vector2 lerp(Vector2 a, Vector2 b, float t) {
    return a + (b - a) * t;
}
inline Vector3 lerp(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * t;
}
inline Color lerp(Color a, Color b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}
/// Shortest-way rotation; `t` may overshoot 0..1 (Back curves).
Quaternion lerp(Quaternion a, Quaternion b, float t);

inline float snap(float v) {
    return std::round(v);
}
inline Vector2 snap(Vector2 v) {
    return {std::round(v.x), std::round(v.y)};
}
inline Vector3 snap(Vector3 v) {
    return {std::round(v.x), std::round(v.y), std::round(v.z)};
}
inline Color snap(Color c) {
    return c;
}
inline Quaternion snap(Quaternion q) {
    return q;
}
} // namespace tweening

// Tween targets are matched by shape, so any component with a colour (sprite renderers, UI
// graphics) or an anchored position (rect transforms) works, whether it keeps the value as a
// public field or behind color()/setColor().
template <class T>
concept ColorField = requires(T& t) {
    { t.color } -> std::convertible_to<Color>;
};
template <class T>
concept ColorAccessors = requires(T& t, Color c) {
    { t.color() } -> std::convertible_to<Color>;
    t.setColor(c);
};
template <class T>
concept ColorTweenTarget = ColorField<T> || ColorAccessors<T>;

template <class T>
concept AnchoredField = requires(T& t) {
    { t.anchoredPosition } -> std::convertible_to<Vector2>;
};
template <class T>
concept AnchoredAccessors = requires(T& t, Vector2 v) {
    { t.anchoredPosition() } -> std::convertible_to<Vector2>;
    t.setAnchoredPosition(v);
};
template <class T>
concept AnchoredTweenTarget = AnchoredField<T> || AnchoredAccessors<T>;

namespace tweening {
template <ColorTweenTarget T> Color getColor(T& t) {
    if constexpr (ColorField<T>)
        return t.color;
    else
        return t.color();
}
template <ColorTweenTarget T> void setColor(T& t, Color c) {
    if constexpr (ColorField<T>)
        t.color = c;
    else
        t.setColor(c);
}
template <AnchoredTweenTarget T> Vector2 getAnchored(T& t) {
    if constexpr (AnchoredField<T>)
        return t.anchoredPosition;
    else
        return t.anchoredPosition();
}
template <AnchoredTweenTarget T> void setAnchored(T& t, Vector2 v) {
    if constexpr (AnchoredField<T>)
        t.anchoredPosition = v;
    else
        t.setAnchoredPosition(v);
}
} // namespace tweening

class TweenService : public Service {
public:
    explicit TweenService(Runtime& runtime);

    void afterUpdate() override;
    /// Advances every tween by `dt` seconds (the service calls it with the frame's scaled time).
    void update(float dt);

    /// A tween of any value from `get()` (read when it starts) to `end`. `get` and `set` are
    /// kept with both values inside the record (TweenDrive's room).
    template <class T, class Get, class Set>
    requires std::is_invocable_r_v<T, Get&> && std::is_invocable_v<Set&, T>
        Tween to(Get get, Set set, T end, float seconds, TweenTarget target = {}) {
        TweenState& state = acquire();
        state.drive.emplace([get = std::move(get), set = std::move(set), from = end,
                             end](TweenStep step, float eased, bool snap) mutable {
            switch (step) {
            case TweenStep::Capture:
                from = get();
                break;
            case TweenStep::Apply: {
                T v = tweening::lerp(from, end, eased);
                set(snap ? tweening::snap(v) : v);
                break;
            }
            case TweenStep::Finish:
                set(end);
                break;
            }
        });
        state.duration = seconds > 0 ? seconds : 0;
        return add(state, target);
    }

    /// Moves the transform's world x.
    Tween moveX(Transform& transform, float x, float seconds, bool snapping = false);
    /// Turns the transform (world rotation) to Euler degrees, the shortest way.
    Tween rotate(Transform& transform, Vector3 eulerDeg, float seconds);

    template <ColorTweenTarget T> Tween color(T& target, Color end, float seconds) {
        return to<Color>([&target] { return tweening::getColor(target); },
                         [&target](Color c) { tweening::setColor(target, c); }, end, seconds,
                         targetOf(target));
    }

    /// Moves a rect transform's anchored y; with `snapping` it moves in whole units.
    template <AnchoredTweenTarget T>
    Tween anchorPosY(T& target, float y, float seconds, bool snapping = false) {
        Tween t = to<float>([&target] { return tweening::getAnchored(target).y; },
                            [&target](float v) {
                                Vector2 p = tweening::getAnchored(target);
                                p.y = v;
                                tweening::setAnchored(target, p);
                            },
                            y, seconds, targetOf(target));
        return t.setSnapping(snapping);
    }

    /// Ends the tweens of `target` (the transform, renderer or object they were made on)
    /// without running their callbacks; with `complete` each jumps to its end and runs its
    /// completion callback. Returns how many were ended.
    int kill(const void* target, bool complete = false);
    void killAll(bool complete = false);
    /// Tweens running or waiting for their delay.
    std::size_t activeCount() const;
    /// Records the pool holds, running or free (a steady game stops adding to them).
    std::size_t pooledRecords() const { return pool_->records.size(); }

    template <class T> static TweenTarget targetOf(T& t) {
        TweenTarget target{&t, nullptr, {}};
        if constexpr (std::is_same_v<T, SceneObject>)
            target.owner = &t;
        else if constexpr (requires { t.sceneObject(); })
            target.owner = &t.sceneObject();
        if constexpr (std::is_base_of_v<LivenessSource, T>)
            target.token = t.liveness();
        return target;
    }

private:
    /// The records; handles share this pool's lifetime, so one kept past the service reads
    /// as ended instead of reaching freed memory.
    struct Pool {
        std::deque<TweenState> records; // grows at the end only: records never move
    };

    /// A cleared record from the pool (a new one when every record is in use).
    TweenState& acquire();
    Tween add(TweenState& state, TweenTarget target);
    /// Takes the dead records off the running list and back into the pool.
    void sweep();

    Runtime& runtime_;
    std::shared_ptr<Pool> pool_;
    std::vector<TweenState*> free_;
    std::vector<TweenState*> tweens_;
    std::vector<TweenState*> pending_; // made during update()
    bool updating_ = false;
};

} // namespace engine
