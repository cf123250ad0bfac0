// AudioSource: plays a clip on its scene object (music, effects, engine loops).
//
// Playback advances with real (unscaled) time, so music keeps going while the game is frozen
// by a time scale of 0. Stopping returns the position to 0; pausing keeps it. A source that
// reaches the end of a clip that does not loop stops by itself, back at position 0.
// One-shots are extra voices on the same source: they play over each other and over the
// clip, and change neither the clip nor its position. Disabling the source (or its object)
// stops it; enabling it plays the clip again when autoPlay is set.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace engine {

class AudioSource : public Component {
    VQ_COMPONENT(AudioSource)
public:
    AudioSource() = default;
    /// A clone copies the settings (clip, volume, loop...), not the playback state.
    AudioSource(const AudioSource& other);

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    /// A different clip stops the source (position 0); the same clip changes nothing.
    void setClip(std::shared_ptr<AudioClip> clip);

    /// Starts the clip from the current position; a source already playing restarts from 0.
    /// A disabled source (or one on an inactive object) does not play.
    void play();
    /// Stops the clip and every one-shot; the position returns to 0.
    void stop();
    /// Holds the clip and one-shots where they are; unPause() (or play()) goes on from there.
    void pause();
    void unPause();
    /// The clip is playing (not stopped, not paused). One-shots do not count.
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return playing_ && paused_; }

    /// Play position in seconds of the clip; set values are kept within the clip's length.
    float time() const;
    void setTime(float seconds);
    /// Play position in sample frames of the clip.
    int timeSamples() const;
    void setTimeSamples(int samples);

    /// 0 to 1 (set values are clamped).
    float volume() const { return volume_; }
    void setVolume(float volume);
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    bool autoPlay() const { return autoPlay_; }
    void setAutoPlay(bool on) { autoPlay_ = on; }
    /// Playback speed: 1 is normal, 2 an octave up; 0 holds the sound (0 to 3).
    float pitch() const { return pitch_; }
    void setPitch(float pitch);

    /// Plays `clip` once at volume × volumeScale as an extra voice.
    void playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    /// One-shots still sounding.
    int oneShotCount() const { return int(oneShots_.size()); }

    void describe(FieldList& fields) override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class AudioMixer;

    struct Voice {
        std::shared_ptr<AudioClip> clip;
        double position = 0; // in frames of the clip
        float volumeScale = 1;
    };

    void track();

    // Settings, copied by clones.
    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    bool autoPlay_ = true;
    float pitch_ = 1.0f;

    // Playback, advanced by the mixer.
    bool playing_ = false;
    bool paused_ = false;
    double position_ = 0; // in frames of the clip
    std::vector<Voice> oneShots_;
    bool tracked_ = false; // the mixer holds this source in its list
};

} // namespace engine
