// The animation service: after the late per-frame hooks it evaluates every enabled animator
// (in the order they were enabled) with the frame's scaled time, IK pass included.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Service.h"

#include <cstddef>
#include <vector>

namespace engine {

class Animator;

class AnimationSystem : public Service {
public:
    explicit AnimationSystem(Runtime& runtime) : runtime_(runtime) {}

    void afterAllUpdates() override;

    // Called by animators as they are enabled and disabled.
    void add(Animator& animator);
    void remove(Animator& animator);
    std::size_t animatorCount() const;

private:
    Runtime& runtime_;
    std::vector<Ref<Animator>> animators_;
    bool updating_ = false;
};

} // namespace engine
