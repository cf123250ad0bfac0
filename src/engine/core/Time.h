// Frame time, game time, time scale, unscaled time and frame count.
#pragma once

namespace engine {

struct Time {
    /// Scaled seconds of this frame (the fixed step length inside fixed-step hooks).
    float deltaTime() const { return inFixedStep ? fixedDeltaTime : frameDelta * timeScale; }
    float unscaledDeltaTime() const { return frameDelta; }
    /// Scaled seconds since start-up.
    double time() const { return gameTime; }
    double unscaledTime() const { return realTime; }
    long frameCount() const { return frames; }

    float timeScale = 1.0f;
    /// Length of one fixed step (physics and fixed-step hooks).
    float fixedDeltaTime = 1.0f / 120.0f;
    /// At most this many fixed steps per frame, so a slow frame cannot spiral.
    int maxFixedStepsPerFrame = 8;

    // Advanced by the runtime.
    float frameDelta = 0;
    double gameTime = 0;
    double realTime = 0;
    long frames = 0;
    double fixedAccumulator = 0;
    bool inFixedStep = false;
};

} // namespace engine
