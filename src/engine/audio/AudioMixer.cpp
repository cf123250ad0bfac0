/*
 * Pulls sound through once per frame: elapsed time becomes a frame count, the device answers with
 * how many frames it wants, and blocks of at most 1024 are mixed, clamped and submitted. Sources
 * join the list through track() and leave it during mixing, once they have neither a playing clip
 * nor one-shots. Positions live in the sources, so a block continues where the last one ended, and
 * a direct mix() call advances the same positions as the frame does.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

double wrap(double position, int n) {
    double p = std::fmod(position, double(n));
    return p >= double(n) - 1e-6 ? 0.0 : p;
}

// Adds one voice into `out` and moves `position` (in clip frames) on by `step` per output
// frame. Returns true when a clip that does not loop has played to its end.
bool mixVoice(const AudioClip& clip, double& position, double step, float gain, bool loop,
              float* out, int frames) {
    const int n = clip.samples();
    if (n == 0)
        return true;
    if (step <= 0.0)
        return false; // pitch 0 holds the voice silently
    const int channels = clip.channels();
    const float* d = clip.data().data();
    // Steps that are not exact binary fractions (22.05 kHz into 48 kHz) leave the position a
    // hair short of the end after a whole clip's worth of frames; that counts as the end.
    const double length = double(n) - 1e-6;
    for (int f = 0; f < frames; ++f) {
        if (position >= length) {
            if (!loop)
                return true;
            position = wrap(position, n);
        }
        const int i0 = std::min(int(position), n - 1);
        const float t = float(position - i0);
        // The last frame blends toward frame 0 when looping and toward itself otherwise, which
        // keeps the read inside the data. At position 2.25 the output is three quarters of frame 2
        // and one quarter of frame 3.
        int i1 = i0 + 1;
        if (i1 >= n)
            i1 = loop ? 0 : n - 1;
        float left, right;
        if (channels == 1) {
            left = right = d[i0] + (d[i1] - d[i0]) * t;
        } else {
            const float* a = d + std::size_t(i0) * channels;
            const float* b = d + std::size_t(i1) * channels;
            left = a[0] + (b[0] - a[0]) * t;
            right = a[1] + (b[1] - a[1]) * t;
        }
        out[2 * f] += left * gain;
        out[2 * f + 1] += right * gain;
        position += step;
    }
    // Tested again after the loop so that a clip ending exactly with the block is reported now,
    // not one block later.
    if (position >= length) {
        if (!loop)
            return true;
        position = wrap(position, n);
    }
    return false;
}

} // namespace

AudioMixer::AudioMixer(Runtime& runtime)
    : device_(std::make_unique<HeadlessAudioDevice>()),
      block_(std::size_t(kBlockFrames) * kChannels), runtime_(runtime) {}

AudioMixer::~AudioMixer() = default;

void AudioMixer::setListenerVolume(float volume) {
    if (std::isfinite(volume))
        listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioMixer::setDevice(std::unique_ptr<AudioDevice> device) {
    device_ = device ? std::move(device) : std::make_unique<HeadlessAudioDevice>();
    pendingFrames_ = 0;
}

bool AudioMixer::openSdlDevice() {
    auto device = SdlAudioDevice::open(kSampleRate);
    if (!device)
        return false;
    setDevice(std::move(device));
    return true;
}

void AudioMixer::track(AudioSource& source) {
    sources_.emplace_back(source);
}

void AudioMixer::afterAllUpdates() {
    pendingFrames_ += double(runtime_.time().unscaledDeltaTime()) * kSampleRate;
    // Only whole frames are requested and the fraction waits for the next call: 0.0167 s is 801.6
    // frames, so 801 go out and 0.6 is carried.
    const int elapsed = int(pendingFrames_);
    pendingFrames_ -= elapsed;

    int wanted = device_->framesWanted(elapsed);
    float peak = 0.0f;
    while (wanted > 0) {
        const int frames = std::min(wanted, kBlockFrames);
        peak = std::max(peak, mixBlock(block_.data(), frames));
        device_->submit(block_.data(), frames);
        wanted -= frames;
    }
    lastFramePeak_ = peak;
}

void AudioMixer::mix(float* out, int frames) {
    while (frames > 0) {
        const int n = std::min(frames, kBlockFrames);
        mixBlock(out, n);
        out += std::size_t(n) * kChannels;
        frames -= n;
    }
}

float AudioMixer::mixBlock(float* out, int frames) {
    std::fill(out, out + std::size_t(frames) * kChannels, 0.0f);
    // The index moves on only when an entry stays, because erasing shifts the next source into its
    // place. Clearing tracked_ lets a later play() register the source again. A paused source
    // stays, since pausing leaves playing_ and the one-shots as they were.
    for (std::size_t i = 0; i < sources_.size();) {
        AudioSource* s = sources_[i].get();
        if (s && s->isActiveAndEnabled() && !s->paused_)
            mixSource(*s, out, frames);
        if (!s || (!s->playing_ && s->oneShots_.empty())) {
            if (s)
                s->tracked_ = false;
            sources_.erase(sources_.begin() + std::ptrdiff_t(i));
            continue;
        }
        ++i;
    }
    float peak = 0.0f;
    for (std::size_t i = 0, n = std::size_t(frames) * kChannels; i < n; ++i) {
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
        peak = std::max(peak, std::abs(out[i]));
    }
    return peak;
}

void AudioMixer::mixSource(AudioSource& s, float* out, int frames) {
    // Fields set from a script bypass the setters' clamps.
    const float gain = std::clamp(s.volume_, 0.0f, 1.0f) * listenerVolume_;
    // Multiplied by a clip's rate below, this gives clip frames per output frame: at pitch 1 a
    // 24000 Hz clip steps by 0.5.
    const double speed = double(std::max(s.pitch_, 0.0f)) / kSampleRate;
    if (s.playing_ && s.clip_) {
        const AudioClip& clip = *s.clip_;
        if (mixVoice(clip, s.position_, speed * clip.frequency(), gain, s.loop_, out, frames)) {
            s.playing_ = false;
            s.position_ = 0;
        }
    }
    auto& shots = s.oneShots_;
    for (std::size_t i = 0; i < shots.size();) {
        AudioSource::Voice& v = shots[i];
        if (mixVoice(*v.clip, v.position, speed * v.clip->frequency(), gain * v.volumeScale, false,
                     out, frames))
            shots.erase(shots.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
}

} // namespace engine
