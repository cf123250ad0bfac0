// The phone's music player: play and pause, next and previous with wrap-around, a time
// slider that follows the track and can be dragged, and a volume slider. The next track
// starts by itself once the last second of the current one has begun. The first phone of a
// run starts the music; the track and the volume are stored for the next runs.
#include "game/phone/Phone.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/io/StoredPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace game {

using engine::StoredPrefs;

namespace {

void showFace(const engine::Ref<engine::SceneObject>& button, const engine::SpritePtr& face) {
    if (engine::SceneObject* o = button.get())
        if (auto* image = o->getComponent<engine::Image>())
            image->sprite = face;
}

} // namespace

const std::shared_ptr<engine::AudioClip>& Phone::currentTrack() {
    static const std::shared_ptr<engine::AudioClip> kNone;
    if (musics.empty())
        return kNone;
    // A stored index from a longer track list starts over at the first track.
    if (orderMusic < 0 || static_cast<std::size_t>(orderMusic) >= musics.size())
        orderMusic = 0;
    return musics[static_cast<std::size_t>(orderMusic)];
}

void Phone::StartingValuesMusic() {
    if (StoredPrefs::GetInt("musicVolumeBool") == 1) {
        orderMusic = StoredPrefs::GetInt("orderMusic");
        float volume = StoredPrefs::GetFloat("musicVolume");
        if (engine::AudioSource* source = audioSource.get())
            source->setVolume(volume);
        if (engine::Slider* slider = volumeSlider.get())
            slider->setValueWithoutNotify(volume);
    } else {
        StoredPrefs::SetBool("musicVolumeBool", true);
        StoredPrefs::SetFloat("musicVolume", 0.65f);
    }
    currentTrack(); // an index outside the list is brought back before anything uses it
    if (!playedJustOne) {
        ChangeSongName();
        // The game's music may already play this track from an earlier scene: the first
        // phone then leaves it playing instead of toggling it off.
        engine::AudioSource* source = audioSource.get();
        if (source && source->isPlaying() && source->clip() == currentTrack())
            showFace(playPauseButton, isPauseSprite);
        else
            PlayMusic();
        playedJustOne = true;
    }
}

void Phone::PlayMusic() {
    engine::AudioSource* source = audioSource.get();
    if (!source)
        return;
    source->setClip(currentTrack());
    if (source->isPlaying()) {
        source->stop(); // back to the start: the next press plays the track from its beginning
        showFace(playPauseButton, isPlaySprite);
    } else {
        source->play();
        showFace(playPauseButton, isPauseSprite);
    }
}

void Phone::ChangeMusic(bool RightLeft) {
    engine::AudioSource* source = audioSource.get();
    engine::Slider* slider = timeMusicSlider.get();
    if (source)
        source->setTime(0);
    if (slider)
        slider->setValueWithoutNotify(0);
    if (musics.empty())
        return;
    int last = static_cast<int>(musics.size()) - 1;
    currentTrack();
    if (RightLeft)
        orderMusic = orderMusic + 1 > last ? 0 : orderMusic + 1;
    else
        orderMusic = orderMusic - 1 < 0 ? last : orderMusic - 1;
    const auto& track = currentTrack();
    if (source)
        source->setClip(track);
    StoredPrefs::SetInt("orderMusic", orderMusic);
    ChangeSongName();
    if (slider && track)
        slider->maxValue = track->length();
    if (source)
        source->play();
    showFace(playPauseButton, isPauseSprite);
}

void Phone::ChangeSongName() {
    if (engine::Text* t = songNameText.get()) {
        const auto& track = currentTrack();
        t->text = track ? track->name() : std::string();
    }
}

void Phone::TimeMusic() {
    const auto& track = currentTrack();
    engine::AudioSource* source = audioSource.get();
    if (!track || !source)
        return;
    float length = track->length();
    float position = source->time();
    if (engine::Slider* slider = timeMusicSlider.get()) {
        slider->maxValue = length;
        slider->setValueWithoutNotify(position);
        position = slider->value();
    }
    if (position > length - 1) {
        if (engine::Slider* slider = timeMusicSlider.get())
            slider->setValueWithoutNotify(0);
        ChangeMusic(true);
    }
}

void Phone::ChangeTimeMusic() {
    engine::AudioSource* source = audioSource.get();
    engine::Slider* slider = timeMusicSlider.get();
    if (!source || !slider || !source->clip())
        return;
    source->setTimeSamples(source->clip()->samples() - 1);
    source->setTime(slider->value());
}

void Phone::ChangeVolume() {
    engine::Slider* slider = volumeSlider.get();
    if (!slider)
        return;
    if (engine::AudioSource* source = audioSource.get())
        source->setVolume(slider->value());
    StoredPrefs::SetFloat("musicVolume", slider->value());
}

void Phone::showMusicVolume() {
    engine::Slider* slider = volumeSlider.get();
    engine::AudioSource* source = audioSource.get();
    if (slider && source && slider->value() != source->volume())
        slider->setValueWithoutNotify(source->volume());
}

} // namespace game
