// The script commands of the whole game: the driver's own (scene, fields, store, log) plus
// those that reach the input, the UI, sound and animators, the browser, the ads and the
// screen. Each group lives in its own file under app/commands/.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Runtime;
}

namespace app {

class ScriptDriver;

struct GameCommandHooks {
    /// Renders a frame and writes the screen to a PNG; returns an error text or "".
    std::function<std::string(const std::string& path)> screenshot;
};

void addGameCommands(ScriptDriver& driver, engine::Runtime& runtime, GameCommandHooks hooks);
/// Every command form with its help, one a line (`velqor --list-commands`, the README's list).
std::string listGameCommands();

} // namespace app
