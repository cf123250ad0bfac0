/*
 * Keeps the playback state that the mixer reads and advances: play() and playOneShot() set it up
 * and register the source, then the mixer moves the positions and clears what has ended. One pause
 * flag holds the clip and the one-shots together. Positions are counted in clip frames and become
 * seconds only in time() and setTime(), through the clip's own rate.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace engine {

namespace {
constexpr float kMaxPitch = 3.0f;

// Reads a leading number and leaves `out` untouched on failure. Text after the number is ignored,
// so "1.5s" gives 1.5; text without a number, infinity and NaN are refused.
bool parseFloat(std::string_view text, float& out) {
    std::string s(text);
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    if (end == s.c_str() || !std::isfinite(v))
        return false;
    out = v;
    return true;
}
} // namespace

// The playback members keep their defaults, tracked_ among them: the mixer's list refers to the
// original, so a clone has to register itself when it plays.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other), clip_(other.clip_), volume_(other.volume_), loop_(other.loop_),
      autoPlay_(other.autoPlay_), pitch_(other.pitch_) {}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_)
        return;
    clip_ = std::move(clip);
    playing_ = false;
    paused_ = false;
    position_ = 0;
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) {
        log::warning("Can not play a disabled audio source on \"" + sceneObject().name() + "\"");
        return;
    }
    if (!clip_)
        return;
    // isPlaying() is false while paused, so a paused source resumes where it was held instead of
    // restarting.
    if (isPlaying())
        position_ = 0;
    playing_ = true;
    paused_ = false;
    track();
}

// The mixer's entry is left in place. The next mixed block finds nothing to play and drops it;
// until then tracked_ keeps play() from adding a second one.
void AudioSource::stop() {
    playing_ = false;
    paused_ = false;
    position_ = 0;
    oneShots_.clear();
}

void AudioSource::pause() {
    if (playing_ || !oneShots_.empty())
        paused_ = true;
}

void AudioSource::unPause() {
    if (!paused_)
        return;
    paused_ = false;
    if (playing_ || !oneShots_.empty())
        track();
}

float AudioSource::time() const {
    return clip_ ? float(position_ / clip_->frequency()) : 0.0f;
}

void AudioSource::setTime(float seconds) {
    if (!clip_ || !std::isfinite(seconds))
        return;
    // The end itself is allowed: once mixed at a pitch above 0, a looping clip wraps to 0 from
    // there and any other stops.
    position_ = std::clamp(double(seconds) * clip_->frequency(), 0.0, double(clip_->samples()));
}

// The epsilon keeps a position a hair short of a whole frame (inexact steps) on that frame.
int AudioSource::timeSamples() const {
    return int(position_ + 1e-6);
}

void AudioSource::setTimeSamples(int samples) {
    if (!clip_)
        return;
    position_ = double(std::clamp(samples, 0, clip_->samples()));
}

void AudioSource::setVolume(float volume) {
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : volume_;
}

void AudioSource::setPitch(float pitch) {
    pitch_ = std::isfinite(pitch) ? std::clamp(pitch, 0.0f, kMaxPitch) : pitch_;
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip || clip->samples() == 0)
        return;
    if (!isActiveAndEnabled()) {
        log::warning("Can not play a disabled audio source on \"" + sceneObject().name() + "\"");
        return;
    }
    // The pause flag is not touched, so a one-shot added to a paused source waits for unPause() or
    // play().
    oneShots_.push_back(Voice{std::move(clip), 0.0, std::max(0.0f, volumeScale)});
    track();
}

void AudioSource::track() {
    if (!tracked_) {
        runtime().service<AudioMixer>().track(*this);
        tracked_ = true;
    }
}

void AudioSource::onEnable() {
    if (autoPlay_ && clip_)
        play();
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::describe(FieldList& fields) {
    fields.add("clip", clip_);
    fields.addComputed("isPlaying", FieldKind::Bool,
                       [this] { return std::string(isPlaying() ? "true" : "false"); });
    fields.addComputed(
        "time", FieldKind::Float, [this] { return json::number(time()); },
        [this](std::string_view text) {
            float v;
            if (!parseFloat(text, v))
                return false;
            setTime(v);
            return true;
        });
    fields.add("volume", volume_);
    fields.add("loop", loop_);
    fields.add("autoPlay", autoPlay_);
    fields.add("pitch", pitch_);
}

} // namespace engine
