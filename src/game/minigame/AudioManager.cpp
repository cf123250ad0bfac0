/*
 * Plays the mini-game's sounds through two sources, one for music and one for effects, so each has
 * its own volume and can be stopped alone. The effect methods share playEffect and differ only in
 * the clip they pass. A source that is not set makes its calls do nothing.
 */
#include "game/minigame/AudioManager.h"

#include "engine/audio/AudioSource.h"

namespace game::minigame {

namespace {
// Takes a step, not a level. A step that would leave 0..1 is dropped whole, not clamped: at volume
// 0.95 a step of 0.1 leaves 0.95.
void addVolume(engine::AudioSource* source, float value) {
    if (!source)
        return;
    const float v = source->volume() + value;
    if (v >= 0.0f && v <= 1.0f)
        source->setVolume(v);
}
} // namespace

void AudioManager::PlayGameMusic() {
    if (engine::AudioSource* s = musicSource.get()) {
        s->setClip(gameMusic);
        s->play();
    }
}

void AudioManager::StopGameMusic() {
    if (engine::AudioSource* s = musicSource.get())
        s->stop();
}

void AudioManager::playEffect(const std::shared_ptr<engine::AudioClip>& clip) {
    if (engine::AudioSource* s = soundSource.get()) {
        s->setClip(clip);
        s->play();
    }
}

void AudioManager::PlayUIClick() {
    playEffect(uiClick);
}

void AudioManager::PlayCollectSound() {
    playEffect(collect);
}

void AudioManager::PlayWinSound() {
    // Music has its own source, so the effect would not cut it; it is stopped here.
    StopGameMusic();
    playEffect(winSound);
}

void AudioManager::PlayLoseSound() {
    StopGameMusic();
    playEffect(loseSound);
}

void AudioManager::SetSoundFxVolume(float value) {
    addVolume(soundSource.get(), value);
}

void AudioManager::SetSoundMusicVolume(float value) {
    addVolume(musicSource.get(), value);
}

void AudioManager::describe(engine::FieldList& f) {
    f.add("musicSource", musicSource);
    f.add("soundSource", soundSource);
    f.add("gameMusic", gameMusic);
    f.add("uiClick", uiClick);
    f.add("collect", collect);
    f.add("winSound", winSound);
    f.add("loseSound", loseSound);
    f.add("popUpOpen", popUpOpen);
    f.add("popUpClose", popUpClose);
}

} // namespace game::minigame
