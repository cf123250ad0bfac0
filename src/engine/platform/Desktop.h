// The desktop platform under the app: the window's event pump, the player's data folder and
// the clock of a windowed run. The only platform code the app needs; it knows no SDL.
#pragma once

#include <filesystem>
#include <memory>

namespace engine {

class Input;
class SdlInputBackend;

/// The platform's folder for the player's data (on Linux ~/.local/share/Velqor/VelqorDrive/);
/// empty when the platform has none.
std::filesystem::path platformDataFolder();

/// Seconds on a steady clock, for the real frame time of a windowed run.
double steadySeconds();

/// Reads the window's events once a frame: input events go to Input, closing the window asks
/// the app to quit (App::quit).
class EventPump {
public:
    explicit EventPump(Input& input);
    ~EventPump();
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    /// Every event waiting now, then the per-frame input poll (accelerometer, text input).
    void pump();

private:
    std::unique_ptr<SdlInputBackend> input_;
};

} // namespace engine
