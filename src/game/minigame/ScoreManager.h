// ScoreManager: the running game's score, and the best score as it stood when the score
// was last reset. A game that beats the record becomes the new record when it is lost.
#pragma once

#include "engine/core/Component.h"

namespace game::minigame {

class ScoreManager : public engine::Component {
    VQ_COMPONENT(ScoreManager)
public:
    int currentScore = 0;
    int highScore = 0;
    /// The game just lost set a new record (shown on the game-over pop-up).
    bool newHighScore = false;

    void OnScore(int scoreIncreaseAmount);
    void ResetScore();
    /// Offers the current score to the record; called when a game is lost.
    void RecordHighScore();
    void describe(engine::FieldList& f) override;
};

} // namespace game::minigame
