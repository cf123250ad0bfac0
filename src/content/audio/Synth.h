// Small building blocks for the game's synthesised sounds: note frequencies, waveforms,
// seeded noise, a one-pole filter and envelopes. Header-only; used by the sound library.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace content::synth {

constexpr float kTwoPi = 6.28318530717958647692f;

inline float noteHz(float midiNote) {
    return 440.0f * std::exp2((midiNote - 69.0f) / 12.0f);
}

/// Phase in cycles (0..1) to waveform.
inline float saw(float phase) {
    return 2.0f * phase - 1.0f;
}
inline float square(float phase) {
    return phase < 0.5f ? 1.0f : -1.0f;
}
inline float triangle(float phase) {
    return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
}
inline float sine(float phase) {
    return std::sin(kTwoPi * phase);
}

/// Deterministic white noise in -1..1 (xorshift), so every start makes the same sounds.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return float(state_) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t state_;
};

/// One-pole low-pass: `cutoffHz` at `rate`.
class LowPass {
public:
    LowPass(float cutoffHz, float rate) : a_(1.0f - std::exp(-kTwoPi * cutoffHz / rate)) {}
    float operator()(float x) { return y_ += a_ * (x - y_); }

private:
    float a_;
    float y_ = 0;
};

/// Attack / exponential-decay envelope at `t` seconds since the note began.
inline float pluck(float t, float attack, float decay) {
    if (t < 0)
        return 0;
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) / decay);
}

/// Linear fade-in over `in` seconds and fade-out over the last `out` seconds of `length`.
inline float gate(float t, float length, float in, float out) {
    if (t < 0 || t >= length)
        return 0;
    float g = 1;
    if (t < in)
        g = t / in;
    if (length - t < out)
        g = std::fmin(g, (length - t) / out);
    return g;
}

/// Scales so that the largest sample is `peak`.
inline void normalise(std::vector<float>& s, float peak) {
    float m = 0;
    for (float v : s)
        m = std::fmax(m, std::fabs(v));
    if (m > 0)
        for (float& v : s)
            v *= peak / m;
}

} // namespace content::synth
