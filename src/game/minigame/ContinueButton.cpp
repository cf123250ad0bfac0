/*
 * Plays the click sound, then switches the game manager to the play state; either step is skipped
 * when its manager is absent.
 */
#include "game/minigame/ContinueButton.h"

#include "game/minigame/AudioManager.h"
#include "game/minigame/GameManager.h"
#include "game/minigame/GamePlayState.h"
#include "game/minigame/Managers.h"

namespace game::minigame {

void ContinueButton::OnClickContinueButton() {
    if (AudioManager* audio = Managers::Audio())
        audio->PlayUIClick();
    if (GameManager* game = Managers::Game())
        game->SetState<GamePlayState>();
}

} // namespace game::minigame
