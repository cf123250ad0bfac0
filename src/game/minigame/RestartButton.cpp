/*
 * Restarts play in three steps: the game state is switched first, then the game-over pop-up is
 * hidden and the track cleared. A step whose manager is missing is skipped.
 */
#include "game/minigame/RestartButton.h"

#include "game/minigame/GameManager.h"
#include "game/minigame/GamePlayState.h"
#include "game/minigame/InGameUI.h"
#include "game/minigame/Managers.h"
#include "game/minigame/SpawnManager.h"
#include "game/minigame/UIManager.h"

namespace game::minigame {

void RestartButton::OnClickRestartButton() {
    if (GameManager* game = Managers::Game())
        game->SetState<GamePlayState>();
    if (UIManager* ui = Managers::UI(); ui && ui->inGameUI && ui->inGameUI->gameOverPopUp)
        ui->inGameUI->gameOverPopUp->setActive(false);
    // This matters for a restart in the middle of a game, when pieces may still be on the track.
    if (SpawnManager* spawner = Managers::Spawner())
        spawner->ClearObstacles();
}

} // namespace game::minigame
