// AudioManager: the mini-game's sounds. Music plays on one source; effects play on another,
// one clip at a time, so a new effect cuts the one before.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

#include <memory>

namespace engine {
class AudioSource;
}

namespace game::minigame {

class AudioManager : public engine::Component {
    VQ_COMPONENT(AudioManager)
public:
    engine::Ref<engine::AudioSource> musicSource;
    engine::Ref<engine::AudioSource> soundSource;
    std::shared_ptr<engine::AudioClip> gameMusic;
    std::shared_ptr<engine::AudioClip> uiClick;
    std::shared_ptr<engine::AudioClip> collect;
    std::shared_ptr<engine::AudioClip> winSound;
    std::shared_ptr<engine::AudioClip> loseSound;
    std::shared_ptr<engine::AudioClip> popUpOpen;
    std::shared_ptr<engine::AudioClip> popUpClose;

    void PlayGameMusic();
    void StopGameMusic();
    void PlayUIClick();
    void PlayCollectSound();
    void PlayWinSound();
    void PlayLoseSound();
    void PlaySplashScreenSound() {}
    void PlayPopUpOpenSound() {}
    void PlayPopUpCloseSound() {}
    /// Adds `value` to the effects volume when the result stays within 0..1.
    void SetSoundFxVolume(float value);
    void SetSoundMusicVolume(float value);

    void describe(engine::FieldList& f) override;

private:
    void playEffect(const std::shared_ptr<engine::AudioClip>& clip);
};

} // namespace game::minigame
