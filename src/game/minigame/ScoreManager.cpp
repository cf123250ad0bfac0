/*
 * Counts the running game's points and passes them on to the score label, the achievements and the
 * shared statistics. The statistics are reached through the game manager, and without them the
 * score still counts. ResetScore belongs before a game and RecordHighScore after it.
 */
#include "game/minigame/ScoreManager.h"

#include "engine/core/Fields.h"
#include "game/frame/Achievements.h"
#include "game/minigame/GameManager.h"
#include "game/minigame/InGameUI.h"
#include "game/minigame/Managers.h"
#include "game/minigame/PlayerStats.h"
#include "game/minigame/UIManager.h"

namespace game::minigame {

namespace {

PlayerStats* statsOf() {
    GameManager* game = Managers::Game();
    return game ? game->stats.get() : nullptr;
}

void refreshLabel() {
    UIManager* ui = Managers::UI();
    if (ui && ui->inGameUI)
        ui->inGameUI->UpdateScoreUI();
}

} // namespace

// The total grows with each point, but highScore is left alone, so it shows the old best until the
// game is recorded.
void ScoreManager::OnScore(int scoreIncreaseAmount) {
    currentScore += scoreIncreaseAmount;
    refreshLabel();
    Achievements::LaneScore(currentScore);
    if (PlayerStats* stats = statsOf())
        stats->totalScore += scoreIncreaseAmount;
}

void ScoreManager::ResetScore() {
    currentScore = 0;
    newHighScore = false;
    // Without statistics highScore keeps its last value.
    if (PlayerStats* stats = statsOf())
        highScore = stats->highScore;
    refreshLabel();
}

void ScoreManager::RecordHighScore() {
    PlayerStats* stats = statsOf();
    // With a best of 20, a game lost at 25 sets the flag and highScore becomes 25; one lost at 20
    // clears the flag.
    newHighScore = stats && stats->offerHighScore(currentScore);
    if (stats)
        highScore = stats->highScore;
}

void ScoreManager::describe(engine::FieldList& f) {
    f.add("currentScore", currentScore);
    f.add("highScore", highScore);
    f.add("newHighScore", newHighScore);
}

} // namespace game::minigame
