// Quitting the app: the game asks, the app's frame loop reads the request and ends the run.
#pragma once

namespace engine {

class App {
public:
    /// Asks the app to quit after the current frame (logged; counted for tests).
    static void quit();
    static bool quitRequested();
    /// How many times quit() was called since start-up or the last reset().
    static int quitCount();
    /// Clears the request (a new run, or a test).
    static void reset();
};

} // namespace engine
