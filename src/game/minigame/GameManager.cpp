/*
 * Runs one state at a time: SetState looks the new state up, then enter swaps it in, and onUpdate
 * drives whichever is current. Switching the object off and on again goes through leftMidGame_,
 * which carries the fact that a game was running from onDisable to onEnable.
 */
#include "game/minigame/GameManager.h"

#include "engine/core/Fields.h"
#include "game/minigame/Car.h"
#include "game/minigame/GamePlayState.h"
#include "game/minigame/Managers.h"
#include "game/minigame/MenuState.h"
#include "game/minigame/PlayerStats.h"
#include "game/minigame/SpawnManager.h"
#include "game/minigame/UIManager.h"

namespace game::minigame {

void GameManager::onCreate() {
    isGameActive = false;
}

void GameManager::onStart() {
    SetState<MenuState>();
}

void GameManager::onUpdate() {
    if (StatesBase* s = currentState.get())
        s->OnUpdate();
}

// The old state is deactivated before currentState changes, so its OnDeactivate still sees itself
// as current. A null argument leaves no state, and updates then do nothing.
void GameManager::enter(engine::Component* found) {
    if (StatesBase* old = currentState.get())
        old->OnDeactivate();
    currentState = dynamic_cast<StatesBase*>(found);
    if (StatesBase* s = currentState.get())
        s->OnActivate();
}

void GameManager::onDisable() {
    leftMidGame_ = isGameActive && dynamic_cast<GamePlayState*>(currentState.get()) != nullptr;
}

// On the first enable there is no state and the flag is false, so neither branch runs and onStart
// enters the menu.
void GameManager::onEnable() {
    if (leftMidGame_) {
        leftMidGame_ = false;
        if (SpawnManager* spawner = Managers::Spawner())
            spawner->ClearObstacles();
        // Leaving the play state this way runs its OnDeactivate, which adds the time played.
        SetState<MenuState>();
    } else if (dynamic_cast<MenuState*>(currentState.get())) {
        // Switched off while the menu was on its way in: show it again rather than leave the
        // player a screen without a button.
        if (UIManager* ui = Managers::UI())
            ui->ActivateUI(Menus::MAIN);
    }
}

void GameManager::describe(engine::FieldList& f) {
    f.add("isGameActive", isGameActive);
    f.addComputed("stats", engine::FieldKind::Other,
                  [this] { return stats ? stats->toJson() : std::string("null"); });
    f.add("blue", blue);
    f.add("red", red);
    f.addComputed("currentState", engine::FieldKind::String, [this] {
        StatesBase* s = currentState.get();
        return engine::json::quote(s ? s->ToString() : std::string());
    });
}

} // namespace game::minigame
