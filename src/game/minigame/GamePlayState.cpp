/*
 * Sets up a fresh game on activation and books its length on deactivation. The two are joined by
 * gamePlayDuration, which holds a start time rather than a length. Each manager is fetched and
 * checked separately, so a missing one skips only its part of the setup.
 */
#include "game/minigame/GamePlayState.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/minigame/DifficultyManager.h"
#include "game/minigame/GameManager.h"
#include "game/minigame/Managers.h"
#include "game/minigame/PlayerInputManager.h"
#include "game/minigame/PlayerStats.h"
#include "game/minigame/ScoreManager.h"
#include "game/minigame/SpawnManager.h"
#include "game/minigame/UIManager.h"

namespace game::minigame {

void GamePlayState::OnActivate() {
    if (UIManager* ui = Managers::UI()) {
        // The game-over pop-up switches this same panel on, so it is hidden for play.
        if (ui->panel)
            ui->panel->setActive(false);
        ui->ActivateUI(Menus::INGAME);
    }
    if (DifficultyManager* d = Managers::Difficulty()) {
        // The last game may have shortened the interval, so both values are set before spawning
        // starts.
        d->obstacleSpeed = kStartObstacleSpeed;
        d->spawnInterval = kStartSpawnInterval;
    }
    if (GameManager* game = Managers::Game())
        game->isGameActive = true;
    if (PlayerInputManager* input = Managers::Input())
        input->isActive = true;
    if (ScoreManager* score = Managers::Score())
        score->ResetScore();
    if (SpawnManager* spawner = Managers::Spawner())
        spawner->StartSpawning();
    gamePlayDuration = static_cast<float>(runtime().time().time());
    engine::log::info("<color=green>Gameplay State</color> OnActive");
}

void GamePlayState::OnDeactivate() {
    GameManager* game = Managers::Game();
    // A game begun at 12 s and left at 40 s adds 28 to timeSpent.
    if (game && game->stats)
        game->stats->timeSpent += static_cast<float>(runtime().time().time()) - gamePlayDuration;
    engine::log::info("<color=red>Gameplay State</color> OnDeactivate");
}

void GamePlayState::OnUpdate() {
    engine::log::debug("<color=yellow>Gameplay State</color> OnUpdate");
}

void GamePlayState::describe(engine::FieldList& f) {
    f.add("gamePlayDuration", gamePlayDuration);
}

} // namespace game::minigame
