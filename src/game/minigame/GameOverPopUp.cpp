/*
 * Refreshes its labels each time it is enabled and shows the UI's panel with it; going back hides
 * both and enters the menu. The labels read the score manager, so the record must be settled
 * before the pop-up is enabled.
 */
#include "game/minigame/GameOverPopUp.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/minigame/AudioManager.h"
#include "game/minigame/GameManager.h"
#include "game/minigame/Managers.h"
#include "game/minigame/MenuState.h"
#include "game/minigame/ScoreManager.h"
#include "game/minigame/UIManager.h"

#include <string>

namespace game::minigame {

void GameOverPopUp::onEnable() {
    UpdateScoreUI();
    if (UIManager* ui = Managers::UI(); ui && ui->panel)
        ui->panel->setActive(true);
}

void GameOverPopUp::UpdateScoreUI() {
    ScoreManager* s = Managers::Score();
    if (!s)
        return;
    if (engine::Text* label = score.get())
        label->text = "Score: " + std::to_string(s->currentScore);
    // newHighScore decides the wording, so a game that set the record shows "New best!" without
    // the number.
    if (engine::Text* label = highScore.get())
        label->text =
            s->newHighScore ? std::string("New best!") : "Best: " + std::to_string(s->highScore);
}

void GameOverPopUp::BackToMainMenu() {
    if (AudioManager* audio = Managers::Audio())
        audio->PlayUIClick();
    if (UIManager* ui = Managers::UI(); ui && ui->panel)
        ui->panel->setActive(false);
    if (GameManager* game = Managers::Game())
        game->SetState<MenuState>();
    // Done last, after the sound, the panel and the state change, since it switches off the object
    // this method runs on.
    sceneObject().setActive(false);
}

void GameOverPopUp::describe(engine::FieldList& f) {
    f.add("score", score);
    f.add("highScore", highScore);
}

} // namespace game::minigame
