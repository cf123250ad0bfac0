#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"

#include <algorithm>

namespace engine {

void AnimationSystem::add(Animator& animator) {
    for (auto& a : animators_)
        if (a.get() == &animator)
            return;
    animators_.emplace_back(animator);
}

void AnimationSystem::remove(Animator& animator) {
    for (auto& a : animators_)
        if (a.get() == &animator)
            a.reset(); // swept after the current pass, so an update loop never shifts under us
    if (!updating_)
        std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
}

std::size_t AnimationSystem::animatorCount() const {
    return static_cast<std::size_t>(std::count_if(animators_.begin(), animators_.end(),
                                                  [](const Ref<Animator>& a) { return bool(a); }));
}

void AnimationSystem::afterAllUpdates() {
    float dt = runtime_.time().deltaTime();
    updating_ = true;
    // Index loop: an IK hook or event may enable another animator, which joins at the end.
    for (std::size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i].get();
        if (a && !a->destroyed() && a->isActiveAndEnabled())
            a->update(dt);
    }
    updating_ = false;
    std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
}

} // namespace engine
