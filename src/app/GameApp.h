// The app: data folder and stored state, the settings, the runtime with the game's scenes,
// the window or the headless screen, and the frame loop (free-running in a window; fixed
// frame time headless, optionally played by the script driver).
#pragma once

#include "app/AppOptions.h"

#include <filesystem>
#include <memory>

namespace engine {
class Runtime;
class Renderer;
class EventPump;
} // namespace engine

namespace app {

/// The data folder the options name: --data-dir, else the platform's pref path.
std::filesystem::path dataFolderOf(const AppOptions& options);
/// Sets the data folder (--data-dir or the platform's pref path) and opens the store in it.
bool openStore(const AppOptions& options);

class GameApp {
public:
    explicit GameApp(AppOptions options);
    ~GameApp();
    int run();

private:
    bool setUp();
    void openScreen();
    void installServices();
    int runHeadless();
    int runWindowed();
    /// One frame: the runtime, then what must be drawn (everything in a window; headless,
    /// only the cameras that render into textures).
    void stepFrame(float seconds);
    bool shouldStop() const;
    /// Draws a full frame now and writes it as a PNG; returns an error text or "".
    std::string screenshot(const std::string& path);

    AppOptions options_;
    std::unique_ptr<engine::Runtime> runtime_;
    engine::Renderer* renderer_ = nullptr;
    std::unique_ptr<engine::EventPump> events_;
    bool windowed_ = false;
};

} // namespace app
