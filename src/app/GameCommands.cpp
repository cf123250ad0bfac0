/*
 * Adds the input, UI, sound, platform and screen command groups to a driver whose constructor has
 * already added its own, and builds a throwaway driver to produce the full command list.
 */
#include "app/GameCommands.h"

#include "app/ScriptDriver.h"
#include "app/commands/Commands.h"
#include "engine/core/Runtime.h"

#include <sstream>

namespace app {

void addGameCommands(ScriptDriver& d, engine::Runtime& /*runtime*/, GameCommandHooks hooks) {
    addInputCommands(d);
    addUiCommands(d);
    addSoundAndAnimCommands(d);
    addPlatformCommands(d);
    addScreenCommands(d, std::move(hooks.screenshot));
}

std::string listGameCommands() {
    engine::Runtime rt;
    std::ostringstream quiet;
    ScriptDriver d(rt, 1.0f / 60, quiet);
    addGameCommands(d, rt, {});
    return d.listCommands();
}

} // namespace app
