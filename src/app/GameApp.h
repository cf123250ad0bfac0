// The app: data folder and stored state, the settings, the runtime with the game's scenes,
// the window or the headless screen, and the frame loop (free-running in a window; fixed
// frame time headless, optionally played by the script driver).
#pragma once

#include "app/AppOptions.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace engine {
class Runtime;
class Renderer;
class EventPump;
} // namespace engine

namespace app {

class ScriptDriver;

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
    /// Plays the run on the platform's frame loop and hands its exit code to `ended` (on the
    /// desktop before run() returns; in the browser when the page's loop has ended).
    void play(std::function<void(int)> ended);
    /// A frame of the loop for each kind of run; false once the run is over.
    bool scriptedFrame();
    bool fixedFrame();
    bool windowedFrame();
    /// One frame: the runtime, then what must be drawn (everything in a window; otherwise
    /// only the cameras that render into textures).
    void stepFrame(float seconds);
    /// Shows the current picture in the window (a scripted run in the browser's page).
    void present();
    bool shouldStop() const;
    int finish(int code);
    /// Draws a full frame now and writes it as a PNG; returns an error text or "".
    std::string screenshot(const std::string& path);

    AppOptions options_;
    std::unique_ptr<engine::Runtime> runtime_;
    engine::Renderer* renderer_ = nullptr;
    std::unique_ptr<engine::EventPump> events_;
    std::unique_ptr<ScriptDriver> script_;
    bool windowed_ = false;
    /// Every frame is drawn to the window (a windowed run that no script plays).
    bool drawEachFrame_ = false;
    float fixedSeconds_ = 1.0f / 60;
    double lastFrameAt_ = 0;
    /// How far game time lags the clock in a script that plays along with the player.
    double liveBehind_ = 0;
    int exitCode_ = 0;
};

} // namespace app
