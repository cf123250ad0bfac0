// The game's command-line flags.
#pragma once

#include <cstdint>
#include <string>

namespace app {

struct AppOptions {
    bool headless = false;         // no window; forced when there is no display
    bool noRender = false;         // skip GL entirely (pure logic)
    std::string dataDir;           // persistent data folder; default SDL's pref path
    std::string settings;          // settings file; default assets/settings.toml
    std::string scene;             // first scene; default "Characters"
    std::string script;            // scenario file for the script driver
    bool liveInput = false;        // the script plays along with the player's own input
    std::string screenshot;        // screenshot written when the run ends
    std::string ads = "simulated"; // ad service: simulated | scripted
    std::string logLevel = "info"; // info | debug (adds the per-frame diagnostic lines)
    std::string clock;             // "YYYY-MM-DD HH:MM:SS": the local clock starts there
    std::string quality;           // low | medium | high | auto for this run (not stored)
    int fps = 60;                  // fixed frame rate of headless and scripted runs
    std::uint32_t seed = 12345;
    long frames = -1;    // stop after this many frames
    double seconds = -1; // stop after this much game time
    int width = 1280;
    int height = 720;
};

} // namespace app
