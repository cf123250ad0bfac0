/*
 * Keeps the statistics in memory and copies the best score to the stored preferences whenever
 * those are open. The first call of shared() creates the record and registers it under a fixed
 * path, where later calls find it, so its users see each other's changes.
 */
#include "game/minigame/PlayerStats.h"

#include "engine/core/Fields.h"
#include "engine/core/Resources.h"
#include "engine/io/StoredPrefs.h"

namespace game::minigame {

void PlayerStats::ClearStats() {
    highScore = 0;
    totalScore = 0;
    timeSpent = 0;
    numberOfGames = 0;
    // With the preferences closed only the values in memory are cleared.
    if (engine::StoredPrefs::isOpen())
        engine::StoredPrefs::DeleteKey(kHighScoreKey);
}

bool PlayerStats::offerHighScore(int score) {
    // A tie is no record: against a best of 12, a score of 12 returns false and 13 returns true.
    if (score <= highScore)
        return false;
    highScore = score;
    if (engine::StoredPrefs::isOpen())
        engine::StoredPrefs::SetInt(kHighScoreKey, score);
    return true;
}

const std::string& PlayerStats::name() const {
    static const std::string n = "PlayerStats";
    return n;
}

std::string PlayerStats::toJson() const {
    return "{\"highScore\":" + std::to_string(highScore) +
           ",\"totalScore\":" + std::to_string(totalScore) +
           ",\"timeSpent\":" + engine::json::number(timeSpent) +
           ",\"numberOfGames\":" + std::to_string(numberOfGames) + "}";
}

std::shared_ptr<PlayerStats> PlayerStats::shared(engine::Resources& resources) {
    if (auto stats = resources.load<PlayerStats>(kResourcePath))
        return stats;
    auto stats = std::make_shared<PlayerStats>();
    // Without a stored key the best score stays at its default of 0.
    if (engine::StoredPrefs::isOpen() && engine::StoredPrefs::HasKey(kHighScoreKey))
        stats->highScore = engine::StoredPrefs::GetInt(kHighScoreKey);
    // Without this step the next call would build a second record.
    resources.add<PlayerStats>(kResourcePath, stats);
    return stats;
}

} // namespace game::minigame
