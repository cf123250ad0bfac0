/*
 * Opens each pop-up through one shared helper, which switches on the parent and the pop-up and
 * then notes it with the UI manager as the active one.
 */
#include "game/minigame/PopUp.h"

#include "game/minigame/Managers.h"
#include "game/minigame/UIManager.h"

namespace game::minigame {

namespace {
void open(engine::SceneObject* popUp) {
    // An empty reference changes nothing, so the pop-up noted before stays the active one.
    if (!popUp)
        return;
    if (engine::SceneObject* parent = popUp->parent())
        parent->setActive(true);
    popUp->setActive(true);
    if (UIManager* ui = Managers::UI())
        ui->activePopUp = popUp;
}
} // namespace

void PopUp::ActivateGameOverPopUp() {
    open(gameOverPopUp.get());
}

void PopUp::ActivateSettingsPopUp() {
    open(settingsPopUp.get());
}

void PopUp::ActivatePlayerStatsPopUp() {
    open(playerStatsPopUp.get());
}

void PopUp::describe(engine::FieldList& f) {
    f.add("gameOverPopUp", gameOverPopUp);
    f.add("settingsPopUp", settingsPopUp);
    f.add("playerStatsPopUp", playerStatsPopUp);
}

} // namespace game::minigame
