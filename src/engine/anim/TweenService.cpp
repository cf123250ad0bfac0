#include "engine/anim/TweenService.h"

#include "engine/core/Runtime.h"

#include <algorithm>

namespace engine {

namespace tweening {
Quaternion lerp(Quaternion a, Quaternion b, float t) {
    glm::quat qa = a.glm();
    glm::quat qb = b.glm();
    if (glm::dot(qa, qb) < 0)
        qb = -qb; // the short way round
    if (t >= 0 && t <= 1)
        return Quaternion(glm::slerp(qa, qb, t));
    // Overshoot: keep turning about the same axis.
    glm::quat delta = qb * glm::inverse(qa);
    float angle = glm::angle(delta);
    glm::vec3 axis = glm::axis(delta);
    if (angle < 1e-6f)
        return a;
    return Quaternion(glm::normalize(glm::angleAxis(angle * t, axis) * qa));
}
} // namespace tweening

namespace {
// Room for the tweens a busy screen runs at once, so a game seldom grows the pool at all.
constexpr std::size_t kFirstRecords = 32;
} // namespace

TweenService::TweenService(Runtime& runtime) : runtime_(runtime), pool_(std::make_shared<Pool>()) {
    free_.reserve(kFirstRecords);
    tweens_.reserve(kFirstRecords);
    pending_.reserve(kFirstRecords);
}

TweenState& TweenService::acquire() {
    if (free_.empty()) {
        pool_->records.emplace_back();
        // Every record can be free, running or pending at once: the lists never grow
        // on a frame that reuses records.
        const std::size_t n = pool_->records.size();
        if (free_.capacity() < n) {
            free_.reserve(n * 2);
            tweens_.reserve(n * 2);
            pending_.reserve(n * 2);
        }
        return pool_->records.back();
    }
    TweenState* state = free_.back();
    free_.pop_back();
    return *state;
}

Tween TweenService::add(TweenState& state, TweenTarget target) {
    state.target = target.key;
    if (target.owner) {
        state.owner.reset(target.owner);
        state.hasOwner = true;
    }
    if (!target.token.expired()) {
        state.targetToken = target.token;
        state.hasToken = true;
    }
    (updating_ ? pending_ : tweens_).push_back(&state);
    // An aliasing pointer: it shares the pool's count, so making the handle allocates nothing.
    return Tween{std::weak_ptr<TweenState>(std::shared_ptr<TweenState>(pool_, &state)),
                 state.generation};
}

void TweenService::sweep() {
    std::erase_if(tweens_, [this](TweenState* t) {
        if (!t->dead || t->inCallback)
            return false;
        // Cleared now, so what the callbacks hold (handles on objects) goes with the tween.
        const std::uint32_t next = t->generation + 1;
        *t = TweenState{};
        t->generation = next;
        free_.push_back(t);
        return true;
    });
}

Tween TweenService::moveX(Transform& transform, float x, float seconds, bool snapping) {
    Tween t = to<float>([&transform] { return transform.position().x; },
                        [&transform](float v) {
                            Vector3 p = transform.position();
                            p.x = v;
                            transform.setPosition(p);
                        },
                        x, seconds, targetOf(transform));
    return t.setSnapping(snapping);
}

Tween TweenService::rotate(Transform& transform, Vector3 eulerDeg, float seconds) {
    return to<Quaternion>([&transform] { return transform.rotation(); },
                          [&transform](Quaternion q) { transform.setRotation(q); },
                          Quaternion::euler(eulerDeg), seconds, targetOf(transform));
}

void TweenService::afterUpdate() {
    update(runtime_.time().deltaTime());
}

void TweenService::update(float dt) {
    updating_ = true;
    std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A callback may kill this tween or all of them: records only go back to the pool
        // in the sweep below, so this one stays whole until then.
        TweenState* t = tweens_[i];
        if (t->dead)
            continue;
        if (!t->targetAlive()) {
            t->dead = true;
            continue;
        }
        t->elapsed += dt;
        if (!t->started) {
            if (t->elapsed < t->delay)
                continue;
            t->started = true;
            t->drive(TweenStep::Capture, 0, false);
            if (t->onStart)
                t->onStart();
            if (t->dead || !t->targetAlive())
                continue;
        }
        double run = t->elapsed - t->delay;
        // A small allowance so that float frame times add up to the duration.
        if (run >= t->duration - 1e-5) {
            t->drive(TweenStep::Finish, 1, false);
            t->dead = true;
            if (t->onComplete)
                t->onComplete();
        } else {
            float progress = static_cast<float>(run / t->duration);
            t->drive(TweenStep::Apply, easeValue(t->ease, progress), t->snapping);
        }
    }
    updating_ = false;
    sweep();
    for (TweenState* t : pending_)
        tweens_.push_back(t);
    pending_.clear();
}

int TweenService::kill(const void* target, bool complete) {
    int killed = 0;
    for (auto* list : {&tweens_, &pending_})
        for (std::size_t i = 0; i < list->size(); ++i) {
            TweenState* t = (*list)[i];
            if (t->dead || t->target != target)
                continue;
            t->end(complete);
            ++killed;
        }
    if (!updating_)
        sweep();
    return killed;
}

void TweenService::killAll(bool complete) {
    for (auto* list : {&tweens_, &pending_})
        for (std::size_t i = 0; i < list->size(); ++i) {
            TweenState* t = (*list)[i];
            if (!t->dead)
                t->end(complete);
        }
    if (!updating_)
        sweep();
}

std::size_t TweenService::activeCount() const {
    auto live = [](const TweenState* t) { return !t->dead; };
    return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), live) +
                                    std::count_if(pending_.begin(), pending_.end(), live));
}

} // namespace engine
