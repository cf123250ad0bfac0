// Small clips with known samples for the audio tests.
#pragma once

#include "engine/audio/AudioClip.h"

#include <memory>
#include <vector>

namespace audiotest {

/// Every sample `value`, mono.
inline std::shared_ptr<engine::AudioClip> constant(float value, int frames, int rate = 48000) {
    return engine::AudioClip::create("constant", 1, rate, std::vector<float>(frames, value));
}

/// Sample i = i * scale, mono: a position can be read back from the mixed output.
inline std::shared_ptr<engine::AudioClip> ramp(int frames, int rate = 48000, float scale = 1e-5f) {
    std::vector<float> s(frames);
    for (int i = 0; i < frames; ++i)
        s[i] = float(i) * scale;
    return engine::AudioClip::create("ramp", 1, rate, std::move(s));
}

} // namespace audiotest
