// GameOverPopUp: the pop-up of a lost game ("GameOver"): the game's score, the record, and
// the way back to the menu.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace game::minigame {

class GameOverPopUp : public engine::Component {
    VQ_COMPONENT(GameOverPopUp)
public:
    engine::Ref<engine::Text> score;
    engine::Ref<engine::Text> highScore;

    void onEnable() override;
    /// "Score: 7"; the record label reads "New best!" or "Best: 12".
    void UpdateScoreUI();
    void BackToMainMenu();
    void describe(engine::FieldList& f) override;
};

} // namespace game::minigame
