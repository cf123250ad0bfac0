// Services: runtime systems (input, physics, animation, audio, UI, rendering) that take part
// in the frame at fixed points. Each is created on first use through Runtime::service<T>().
#pragma once

namespace engine {

class Runtime;

class Service {
public:
    virtual ~Service() = default;
    /// Lower runs first within each phase.
    virtual int order() const { return 0; }
    /// Before the fixed steps (input events of the frame).
    virtual void beginFrame() {}
    /// After the fixed-step hooks of one fixed step (physics).
    virtual void fixedStep(float /*dt*/) {}
    /// After the per-frame hooks, routines and timers, before late per-frame hooks.
    virtual void afterUpdate() {}
    /// After the late per-frame hooks (animation evaluation and its IK pass, audio).
    virtual void afterAllUpdates() {}
    /// At the end of the frame, after destroys and before a scene load.
    virtual void endFrame() {}
    /// A new scene was built and announced.
    virtual void sceneLoaded() {}
};

} // namespace engine
