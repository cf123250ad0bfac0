/*
 * Brings the game to rest at the menu when the state is activated: the panel is hidden, the main
 * screen shown, both activity flags cleared and the score reset. Each manager is looked up and
 * checked separately, so a missing one skips its own step and not the others. Leaving and updating
 * the state only write to the log.
 */
#include "game/minigame/MenuState.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/minigame/GameManager.h"
#include "game/minigame/Managers.h"
#include "game/minigame/PlayerInputManager.h"
#include "game/minigame/ScoreManager.h"
#include "game/minigame/UIManager.h"

namespace game::minigame {

void MenuState::OnActivate() {
    engine::log::info("<color=green>Menu State</color> OnActive");
    if (UIManager* ui = Managers::UI()) {
        if (ui->panel)
            ui->panel->setActive(false);
        ui->ActivateUI(Menus::MAIN);
    }
    if (GameManager* game = Managers::Game())
        game->isGameActive = false;
    // With this flag off neither the keys nor the lane touch areas switch a car.
    if (PlayerInputManager* input = Managers::Input())
        input->isActive = false;
    // This also refreshes the score label and reads the best score again from the statistics.
    if (ScoreManager* score = Managers::Score())
        score->ResetScore();
}

void MenuState::OnDeactivate() {
    engine::log::info("<color=red>Menu State</color> OnDeactivate");
}

void MenuState::OnUpdate() {
    engine::log::debug("<color=yellow>Menu State</color> OnUpdate");
}

} // namespace game::minigame
