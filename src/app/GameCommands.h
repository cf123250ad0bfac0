// Script commands that reach the screen, the input, the ads, the sound and the animators:
//
//   tap X Y        touch down ID X Y | touch move ID X Y | touch up ID     tap-world OBJ
//   axis NAME VALUE     key NAME down|up     tilt X Y Z     hold OBJ true|false
//   click OBJ      slider OBJ VALUE     toggle OBJ on|off     type OBJ "TEXT"
//   screenshot FILE     ads ready|fail|reward|close
//   expect text OBJ "TEXT"     expect sprite OBJ NAME     expect color OBJ R G B A TOL
//   expect playing OBJ true|false     expect volume VALUE TOL     expect opened "URL"
//   expect anim OBJ PARAM VALUE
//
// Screen points are pixels of the game's screen, origin at the bottom left.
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

} // namespace app
