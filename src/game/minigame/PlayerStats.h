// PlayerStats: the mini-game's statistics record, a data object shared by every scene's
// phone for as long as the app runs. The counts and the time played live in memory only;
// the best score is also kept in the stored preferences, so a record survives a restart of
// the app (and clearing the statistics clears it there too).
#pragma once

#include <memory>
#include <string>

namespace engine {
class Resources;
}

namespace game::minigame {

struct PlayerStats {
    int highScore = 0;
    int totalScore = 0;
    float timeSpent = 0; // seconds of game time
    int numberOfGames = 0;

    static constexpr const char* kHighScoreKey = "LanoraHighScore";
    static constexpr const char* kResourcePath = "Lanora/PlayerStats";

    /// Sets all four values to 0 (the stored best score too).
    void ClearStats();
    /// Raises the best score to `score` when it beats it, and stores it; true when it did.
    bool offerHighScore(int score);

    const std::string& name() const;
    std::string toJson() const;

    /// The app's one record: made on first use, with the stored best score.
    static std::shared_ptr<PlayerStats> shared(engine::Resources& resources);
};

} // namespace game::minigame
