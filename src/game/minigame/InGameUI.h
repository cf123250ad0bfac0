// InGameUI: the screen shown while a game is played: the score label, and the game-over
// pop-up as this screen knows it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace engine {
class Text;
}

namespace game::minigame {

class InGameUI : public engine::Component {
    VQ_COMPONENT(InGameUI)
public:
    engine::Ref<engine::Text> score;
    engine::Ref<engine::SceneObject> gameOverPopUp;

    void UpdateScoreUI();
    /// Slides the score label in from above / out again (for the scene to trigger).
    void InGameUIStartAnimation();
    void InGameUIEndAnimation();
    void describe(engine::FieldList& f) override;
};

} // namespace game::minigame
