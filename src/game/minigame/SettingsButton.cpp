/*
 * Plays the click, opens the settings pop-up and shows the panel behind it; without a UI manager
 * only the click happens.
 */
#include "game/minigame/SettingsButton.h"

#include "game/minigame/AudioManager.h"
#include "game/minigame/Managers.h"
#include "game/minigame/PopUp.h"
#include "game/minigame/UIManager.h"

namespace game::minigame {

void SettingsButton::OnClickSettingsButton() {
    if (AudioManager* audio = Managers::Audio())
        audio->PlayUIClick();
    UIManager* ui = Managers::UI();
    if (!ui)
        return;
    if (ui->popUps)
        ui->popUps->ActivateSettingsPopUp();
    if (ui->panel)
        ui->panel->setActive(true);
}

} // namespace game::minigame
