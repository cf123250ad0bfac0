/*
 * Passes its own enabling and disabling on to the screens object.
 */
#include "game/minigame/ScreensFollowWorld.h"

namespace game::minigame {

void ScreensFollowWorld::onEnable() {
    if (screens)
        screens->setActive(true);
}

void ScreensFollowWorld::onDisable() {
    // The screens may be destroyed before this component is disabled, so that is checked first.
    if (screens && !screens->destroyed())
        screens->setActive(false);
}

void ScreensFollowWorld::describe(engine::FieldList& f) {
    f.add("screens", screens);
}

} // namespace game::minigame
