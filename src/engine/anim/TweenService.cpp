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

Tween TweenService::add(std::shared_ptr<TweenState> state, TweenTarget target) {
    state->target = target.key;
    if (target.owner) {
        state->owner.reset(target.owner);
        state->hasOwner = true;
    }
    if (!target.token.expired()) {
        state->targetToken = target.token;
        state->hasToken = true;
    }
    Tween handle{std::weak_ptr<TweenState>(state)};
    (updating_ ? pending_ : tweens_).push_back(std::move(state));
    return handle;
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
        // Hold the record: a callback may kill it or end the whole service's list.
        std::shared_ptr<TweenState> t = tweens_[i];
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
            t->capture();
            if (t->onStart)
                t->onStart();
            if (t->dead || !t->targetAlive())
                continue;
        }
        double run = t->elapsed - t->delay;
        // A small allowance so that float frame times add up to the duration.
        if (run >= t->duration - 1e-5) {
            t->finish();
            t->dead = true;
            if (t->onComplete)
                t->onComplete();
        } else {
            float progress = static_cast<float>(run / t->duration);
            t->apply(easeValue(t->ease, progress), t->snapping);
        }
    }
    updating_ = false;
    std::erase_if(tweens_, [](const std::shared_ptr<TweenState>& t) { return t->dead; });
    for (auto& t : pending_)
        tweens_.push_back(std::move(t));
    pending_.clear();
}

int TweenService::kill(const void* target, bool complete) {
    int killed = 0;
    for (auto* list : {&tweens_, &pending_})
        for (std::size_t i = 0; i < list->size(); ++i) {
            std::shared_ptr<TweenState> t = (*list)[i];
            if (t->dead || t->target != target)
                continue;
            Tween(t).kill(complete);
            ++killed;
        }
    if (!updating_)
        std::erase_if(tweens_, [](const std::shared_ptr<TweenState>& t) { return t->dead; });
    return killed;
}

void TweenService::killAll(bool complete) {
    for (auto* list : {&tweens_, &pending_})
        for (std::size_t i = 0; i < list->size(); ++i) {
            std::shared_ptr<TweenState> t = (*list)[i];
            if (!t->dead)
                Tween(t).kill(complete);
        }
    if (!updating_)
        std::erase_if(tweens_, [](const std::shared_ptr<TweenState>& t) { return t->dead; });
}

std::size_t TweenService::activeCount() const {
    auto live = [](const std::shared_ptr<TweenState>& t) { return !t->dead; };
    return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), live) +
                                    std::count_if(pending_.begin(), pending_.end(), live));
}

} // namespace engine
