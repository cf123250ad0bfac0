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

// While the game is on the screen its keys are its own: A and D must not steer a car
// behind the phone too. The menu keys still move the focus and go back.
void PlayerInputManager::onEnable() {
    runtime().service<engine::Input>().claimKeyboard(this, engine::Input::KeyClaim::PlayKeys);
}

void PlayerInputManager::onDisable() {
    runtime().service<engine::Input>().releaseKeyboard(this);
}

void PlayerInputManager::onUpdate() {
    if (!isActive)
        return;
    const engine::Input& in = runtime().service<engine::Input>();
    if (in.getKeyDown("a", this) || in.getKeyDown("left", this))
        TouchInput(false);
    if (in.getKeyDown("d", this) || in.getKeyDown("right", this))
        TouchInput(true);
}

void PlayerInputManager::describe(engine::FieldList& f) {
    f.add("isActive", isActive);
    f.add("inputType", inputType);
}

} // namespace game::minigame
