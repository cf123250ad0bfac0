/*
 * Flips the listener's volume between 0 and 1 and swaps the button's picture to match. The current
 * volume is the only state it goes by, so a change made elsewhere decides the next press, though
 * the picture changes only here.
 */
#include "game/minigame/SoundButton.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "game/minigame/AudioManager.h"
#include "game/minigame/Managers.h"

namespace game::minigame {

void SoundButton::TurnUpDownSound() {
    const float volume = engine::AudioListener::volume();
    // A volume in between counts as neither on nor off, and the press does nothing, not even a
    // click.
    if (volume != 0.0f && volume != 1.0f)
        return;
    const bool turnOn = volume == 0.0f;
    if (auto* image = sceneObject().getComponent<engine::Image>())
        image->sprite = turnOn ? on : off;
    // The click plays before the volume changes: heard when muting, silent when unmuting.
    if (AudioManager* audio = Managers::Audio())
        audio->PlayUIClick();
    engine::AudioListener::setVolume(turnOn ? 1.0f : 0.0f);
}

void SoundButton::describe(engine::FieldList& f) {
    f.add("on", on);
    f.add("off", off);
}

} // namespace game::minigame
