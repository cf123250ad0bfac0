/*
 * Handles the settings pop-up: the sound switch flips the listener's volume between 0 and 1 and
 * keeps the cross in step, and each link opens a fixed address in the browser. The volume itself
 * serves as the switch's state, so no separate flag is kept.
 */
#include "game/minigame/SettingsMenu.h"

#include "engine/audio/AudioListener.h"
#include "engine/platform/Browser.h"
#include "game/minigame/AudioManager.h"
#include "game/minigame/Constants.h"
#include "game/minigame/Managers.h"

namespace game::minigame {

void SettingsMenu::TurnUpDownSound() {
    const float volume = engine::AudioListener::volume();
    // The exact comparison works because the switch writes exactly 0 and 1. At a volume in
    // between, such as 0.5, neither branch runs.
    if (volume == 0.0f) {
        if (soundCross)
            soundCross->setActive(false);
        // The volume is raised before the click is played, so the click can be heard; muting plays
        // none.
        engine::AudioListener::setVolume(1.0f);
        if (AudioManager* audio = Managers::Audio())
            audio->PlayUIClick();
    } else if (volume == 1.0f) {
        if (soundCross)
            soundCross->setActive(true);
        engine::AudioListener::setVolume(0.0f);
    }
}

void SettingsMenu::OpenFacebookPage() {
    engine::Browser::openUrl(Constants::FACEBOOK_URL);
}

void SettingsMenu::OpenTwitterPage() {
    engine::Browser::openUrl(Constants::TWITTER_URL);
}

void SettingsMenu::OpenContact() {
    engine::Browser::openUrl(Constants::CONTACT_URL);
}

void SettingsMenu::RateAsset() {
    engine::Browser::openUrl(Constants::ASSETSTORE_URL);
}

void SettingsMenu::describe(engine::FieldList& f) {
    f.add("soundCross", soundCross);
}

} // namespace game::minigame
