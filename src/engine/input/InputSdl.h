// The SDL side of input: turns SDL events (keys, mouse, fingers, gamepad sticks, window
// focus, typed text) into Input's feed calls and polls the accelerometer. This file pair
// is the only input code that knows SDL; the app's event pump owns one backend.
#pragma once

#include <memory>

union SDL_Event;

namespace engine {

class Input;

class SdlInputBackend {
public:
    explicit SdlInputBackend(Input& input);
    ~SdlInputBackend();
    SdlInputBackend(const SdlInputBackend&) = delete;
    SdlInputBackend& operator=(const SdlInputBackend&) = delete;

    /// Feeds one event to Input; true when it was an input event.
    bool handleEvent(const SDL_Event& event);
    /// Once per frame after the events: reads the accelerometer and turns the platform's
    /// text input (on-screen keyboard) on or off as a focused text field asks.
    void update();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace engine
