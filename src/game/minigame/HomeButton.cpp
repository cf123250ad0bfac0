/*
 * Plays the click sound, then switches the game manager to the menu state; either step is skipped
 * when its manager is absent.
 */
#include "game/minigame/HomeButton.h"

#include "game/minigame/AudioManager.h"
#include "game/minigame/GameManager.h"
#include "game/minigame/Managers.h"
#include "game/minigame/MenuState.h"

namespace game::minigame {

void HomeButton::OnClickHomeButton() {
    if (AudioManager* audio = Managers::Audio())
        audio->PlayUIClick();
    if (GameManager* game = Managers::Game())
        game->SetState<MenuState>();
}

} // namespace game::minigame
