// velqor: the game, and `velqor prefs ...` for looking inside the stored preferences.
#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "app/GameCommands.h"
#include "app/PrefsCommand.h"
#include "engine/platform/LocalClock.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <iostream>
#include <memory>

// Reads the command line into local options, then goes one of three ways: it prints the script
// commands, runs the prefs subcommand or plays the game. The options are bound by reference to o,
// size, listCommands and prefs, so these hold the user's values only after the parse. An option
// that isn't given leaves its variable as it was.
int main(int argc, char** argv) {
    CLI::App cli{"Velqor Drive: a driving-and-walking sandbox"};
    cli.set_version_flag("--version", "Velqor Drive 0.1.0");
    app::AppOptions o;
    std::string size;
    cli.add_flag("--headless", o.headless,
                 "Run without a window (offscreen); automatic without a display");
    cli.add_flag("--no-render", o.noRender, "Skip rendering entirely (pure game logic)");
    cli.add_option("--data-dir", o.dataDir,
                   "Persistent data folder (default: the platform's pref path)");
    cli.add_option("--settings", o.settings, "Settings file (default: assets/settings.toml)");
    cli.add_option("--scene", o.scene, "Scene to start in (default: Characters)");
    cli.add_option("--script", o.script, "Scenario file to play headless with the script driver");
    cli.add_flag("--live-input", o.liveInput,
                 "With --script: in a window, with the player's own input, in step with the clock");
    cli.add_option("--screenshot", o.screenshot, "Write a screenshot (PNG) when the run ends");
    cli.add_option("--fps", o.fps, "Fixed frame rate of headless and scripted runs")
        ->check(CLI::Range(1, 1000));
    cli.add_option("--seed", o.seed, "Random seed");
    cli.add_option("--frames", o.frames, "Stop after N frames (a script that runs longer fails)")
        ->check(CLI::Range(0L, 100000000L));
    cli.add_option("--seconds", o.seconds,
                   "Stop after S seconds of game time (a script that runs longer fails)")
        ->check(CLI::Validator(
            [](std::string& text) {
                // CLI11 takes an empty string from a validator as success and any other text as
                // the error to show. stod throws on text that doesn't start with a number and on
                // one out of range, so the catch turns both into such a message.
                double v = 0;
                try {
                    v = std::stod(text);
                } catch (...) {
                    return std::string("not a number: " + text);
                }
                // stod also reads "inf" and "nan", so a successful parse isn't enough. 0 and
                // 10000000 pass, -1 doesn't.
                return std::isfinite(v) && v >= 0 && v <= 1e7
                           ? std::string()
                           : std::string("must be a finite number from 0 to 10000000");
            },
            "SECONDS"));
    bool listCommands = false;
    cli.add_flag("--list-commands", listCommands, "Print the script commands and exit");
    cli.add_option("--size", size, "Screen size WxH in pixels (default 1280x720)");
    cli.add_option("--clock", o.clock,
                   "Start the local clock at \"YYYY-MM-DD HH:MM:SS\"; it runs with game time")
        ->check(CLI::Validator(
            [](std::string& text) {
                // Only tests that the text can be parsed. o.clock receives the text itself, not
                // the parsed time.
                return engine::LocalClock::parse(text) ? std::string()
                                                       : "expected \"YYYY-MM-DD HH:MM:SS\"";
            },
            "\"YYYY-MM-DD HH:MM:SS\""));
    cli.add_option("--ads", o.ads, "Ad service: simulated or scripted")
        ->check(CLI::IsMember({"simulated", "scripted"}));
    cli.add_option("--quality", o.quality,
                   "Graphics quality for this run (not stored): low, medium, high or auto")
        ->check(CLI::IsMember({"low", "medium", "high", "auto"}));
    cli.add_option("--log-level", o.logLevel, "Log level: info or debug (per-frame lines)")
        ->check(CLI::IsMember({"info", "debug"}));

    app::PrefsRequest prefs;
    CLI::App* prefsCmd = cli.add_subcommand(
        "prefs", "Look inside (or repair) the stored preferences of the data folder");
    prefsCmd
        ->add_option(
            "action", prefs.action,
            "list | get | get-int-array (these never change the store) | repair | set-int | "
            "set-float | set-string | set-int-array")
        ->required()
        ->check(CLI::IsMember({"list", "get", "get-int-array", "repair", "set-int", "set-float",
                               "set-string", "set-int-array"}));
    prefsCmd->add_option("key", prefs.key, "The key");
    prefsCmd->add_option("values", prefs.values, "Value(s)");
    // Declared on the subcommand as well and bound to the same variable, so the option is accepted
    // after the word "prefs" too.
    prefsCmd->add_option("--data-dir", o.dataDir,
                         "Persistent data folder (default: the platform's pref path)");

    // The macro returns from main by itself on a wrong argument and also for --help and --version,
    // so the code below runs only after a successful parse.
    CLI11_PARSE(cli, argc, argv);

    // Comes before the size test and the subcommand, so the list is printed even if --size is
    // malformed or prefs was given.
    if (listCommands) {
        std::cout << app::listGameCommands();
        return 0;
    }
    // Empty means that --size wasn't given, and o keeps its own width and height.
    if (!size.empty()) {
        int w = 0, h = 0;
        // Both numbers must be read and lie from 16 to 8192. "1280x720" reads two and passes,
        // "1280" reads only one, and "8x720" fails on the width. o is written only after the test,
        // so it never holds half a size.
        if (std::sscanf(size.c_str(), "%dx%d", &w, &h) != 2 || w < 16 || h < 16 || w > 8192 ||
            h > 8192) {
            std::cerr << "--size must be WxH, for example 1280x720\n";
            return 2;
        }
        o.width = w;
        o.height = h;
    }
    // A subcommand converts to true when it was on the command line. The exit code is then that of
    // the prefs command, and no GameApp is created.
    if (*prefsCmd)
        return app::runPrefsCommandIn(app::dataFolderOf(o), prefs, std::cout, std::cerr);
    // On the heap: in the browser run() never returns (the page's animation frames go on
    // playing the game after main has gone), so nothing of main's stack may be left in use.
    auto game = std::make_unique<app::GameApp>(o);
    return game->run();
}
