/*
 * Checks the world height every frame and returns the object to the top, which also sets its x and
 * z to 0.
 */
#include "game/minigame/ResetPosition.h"

#include "engine/core/Transform.h"

namespace game::minigame {

void ResetPosition::onUpdate() {
    if (transform().position().y <= kBottom)
        transform().setPosition({0, kTop, 0});
}

} // namespace game::minigame
