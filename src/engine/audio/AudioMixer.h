// AudioMixer: the audio service. Once per frame (after the late per-frame hooks) it mixes
// every playing source and one-shot into interleaved float stereo at 48 kHz and hands the
// frames to the output device: SDL when the app opened one, else the headless device.
//
// Sources advance by the frames mixed, which follow real (unscaled) frame time; the clip's
// own rate is resampled linearly (times the source's pitch). Each voice is scaled by its
// source's volume (times a one-shot's scale) and by the listener volume; the sum is clamped
// to -1..1. Everything runs on the main thread.
#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/core/Ref.h"
#include "engine/core/Service.h"

#include <memory>
#include <vector>

namespace engine {

class AudioClip;
class AudioSource;
class Runtime;

class AudioMixer : public Service {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;

    explicit AudioMixer(Runtime& runtime);
    ~AudioMixer() override;

    int order() const override { return 100; } // after animation
    void afterAllUpdates() override;

    /// Mixes the next `frames` frames of every playing source into `out` (2 × frames floats,
    /// left then right) and advances the sources. Used by the frame, tests and benchmarks.
    void mix(float* out, int frames);

    /// The master (listener) volume, 0 to 1.
    float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float volume);

    /// Replaces the output; null returns to the headless device.
    void setDevice(std::unique_ptr<AudioDevice> device);
    AudioDevice& device() { return *device_; }
    /// Opens the system's sound output. False (keeping the headless device) when there is none.
    bool openSdlDevice();

    /// Sources the mixer is following (playing, paused or with one-shots left).
    int activeSourceCount() const { return int(sources_.size()); }
    /// Largest absolute sample of the last frame's output (0 when silent).
    float lastFramePeak() const { return lastFramePeak_; }

    /// Called by a source that starts sounding.
    void track(AudioSource& source);

private:
    static constexpr int kBlockFrames = 1024;

    void mixSource(AudioSource& source, float* out, int frames);
    float mixBlock(float* out, int frames); // returns the block's peak

    std::vector<Ref<AudioSource>> sources_;
    std::unique_ptr<AudioDevice> device_;
    std::vector<float> block_;
    float listenerVolume_ = 1.0f;
    float lastFramePeak_ = 0.0f;
    double pendingFrames_ = 0; // fraction of a frame carried between frames
    Runtime& runtime_;
};

} // namespace engine
