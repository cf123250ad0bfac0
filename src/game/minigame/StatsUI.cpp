/*
 * Copies the player's statistics, reached through the game manager, into text labels. Showing the
 * component and clearing the statistics both end in RefreshText, so the labels follow the stored
 * values at those moments and not continuously.
 */
#include "game/minigame/StatsUI.h"

#include "engine/ui/Text.h"
#include "game/minigame/GameManager.h"
#include "game/minigame/Managers.h"
#include "game/minigame/PlayerStats.h"
#include "game/minigame/TimeUtil.h"

#include <string>

namespace game::minigame {

namespace {
// Null while there is no game manager or it has no stats; callers then leave the labels as they
// are.
PlayerStats* statsOf() {
    GameManager* game = Managers::Game();
    return game ? game->stats.get() : nullptr;
}
void set(engine::Text* label, std::string text) {
    if (label)
        label->text = std::move(text);
}
} // namespace

void StatsUI::onEnable() {
    RefreshText();
}

void StatsUI::RefreshText() {
    PlayerStats* stats = statsOf();
    if (!stats)
        return;
    set(highScore.get(), std::to_string(stats->highScore));
    set(totalScore.get(), std::to_string(stats->totalScore));
    set(numberOfGames.get(), std::to_string(stats->numberOfGames));
    set(timeSpent.get(), TimeUtil::SecondsToHMS(stats->timeSpent));
}

void StatsUI::ClearStats() {
    if (PlayerStats* stats = statsOf())
        stats->ClearStats();
    // Without this the labels would keep the old numbers until the next showing.
    RefreshText();
}

void StatsUI::describe(engine::FieldList& f) {
    f.add("highScore", highScore);
    f.add("totalScore", totalScore);
    f.add("timeSpent", timeSpent);
    f.add("numberOfGames", numberOfGames);
}

} // namespace game::minigame
