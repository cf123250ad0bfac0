#include "game/minigame/PlayerInputManager.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "game/minigame/Car.h"
#include "game/minigame/GameManager.h"
#include "game/minigame/Managers.h"

namespace game::minigame {

void PlayerInputManager::TouchInput(bool leftRight) {
    GameManager* game = Managers::Game();
    if (!game)
        return;
    if (Car* car = leftRight ? game->blue.get() : game->red.get())
        car->ChangeLane();
}

void PlayerInputManager::onUpdate() {
    if (!isActive)
        return;
    const engine::Input& in = runtime().service<engine::Input>();
    if (in.getKeyDown("a") || in.getKeyDown("left"))
        TouchInput(false);
    if (in.getKeyDown("d") || in.getKeyDown("right"))
        TouchInput(true);
}

void PlayerInputManager::describe(engine::FieldList& f) {
    f.add("isActive", isActive);
    f.add("inputType", inputType);
}

} // namespace game::minigame
