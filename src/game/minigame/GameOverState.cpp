/*
 * Does the work of ending a game on activation; the other two methods only log. The steps run in a
 * fixed order, and a missing manager skips just its own step.
 */
#include "game/minigame/GameOverState.h"

#include "engine/core/Log.h"
#include "game/minigame/AudioManager.h"
#include "game/minigame/GameManager.h"
#include "game/minigame/Managers.h"
#include "game/minigame/PlayerStats.h"
#include "game/minigame/PopUp.h"
#include "game/minigame/ScoreManager.h"
#include "game/minigame/SpawnManager.h"
#include "game/minigame/UIManager.h"

namespace game::minigame {

void GameOverState::OnActivate() {
    if (GameManager* game = Managers::Game()) {
        // GameManager::onDisable tests this flag, so switching off from here on does not count as
        // leaving mid-game.
        game->isGameActive = false;
        if (game->stats)
            game->stats->numberOfGames += 1;
    }
    // The record is raised before the pop-up reads it.
    if (ScoreManager* score = Managers::Score())
        score->RecordHighScore();
    // The pop-up fills in its labels when it is enabled, from the score as it stands then.
    if (UIManager* ui = Managers::UI(); ui && ui->popUps)
        ui->popUps->ActivateGameOverPopUp();
    // This also stops the music.
    if (AudioManager* audio = Managers::Audio())
        audio->PlayLoseSound();
    if (SpawnManager* spawner = Managers::Spawner()) {
        spawner->StopSpawning();
        spawner->ClearObstacles();
    }
    engine::log::info("<color=green>Game Over State</color> OnActive");
}

void GameOverState::OnDeactivate() {
    engine::log::info("<color=red>Game Over State</color> OnDeactivate");
}

void GameOverState::OnUpdate() {
    engine::log::debug("<color=yellow>Game Over State</color> OnUpdate");
}

} // namespace game::minigame
