/*
 * Keeps the score label in step with the score manager and slides it by tweening its anchored y
 * position.
 */
#include "game/minigame/InGameUI.h"

#include "engine/anim/Tweener.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/minigame/Managers.h"
#include "game/minigame/ScoreManager.h"

#include <string>

namespace game::minigame {

void InGameUI::UpdateScoreUI() {
    ScoreManager* s = Managers::Score();
    engine::Text* label = score.get();
    if (!s || !label)
        return;
    std::string text = std::to_string(s->currentScore);
    // The label is written only when the number has changed, so repeated calls leave it untouched.
    if (label->text != text)
        label->text = std::move(text);
}

namespace {
// Does nothing for a missing label or one without a RectTransform.
void slideTo(engine::Text* label, float y, float seconds) {
    if (!label)
        return;
    if (auto* rect = label->sceneObject().getComponent<engine::RectTransform>())
        engine::Tweener::anchorPosY(*rect, y, seconds, true);
}
} // namespace

void InGameUI::InGameUIStartAnimation() {
    // Arrives over a full second; the end animation takes 0.2 s to y 526.
    slideTo(score.get(), -124, 1.0f);
}

void InGameUI::InGameUIEndAnimation() {
    slideTo(score.get(), 526, 0.2f);
}

void InGameUI::describe(engine::FieldList& f) {
    f.add("score", score);
    f.add("gameOverPopUp", gameOverPopUp);
}

} // namespace game::minigame
