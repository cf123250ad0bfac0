/*
 * Computes the short effects and the two car loops sample by sample into float buffers, then
 * scales them to a set peak and wraps them as mono clips. The makers share no state: those that
 * need noise or a filter create their own, with fixed seeds, so the result does not depend on the
 * order of loading. Registration stores makers under paths, so the work happens when a path is
 * loaded.
 */
#include "content/audio/SoundLibrary.h"

#include "content/audio/Synth.h"
#include "engine/core/Resources.h"

#include <cmath>
#include <functional>
#include <vector>

namespace content {

namespace {

using namespace synth;

// Buffers, filters and the clip itself must agree on this rate; a clip created with another one
// would play at the wrong pitch and length.
constexpr int kRate = 22050;

std::shared_ptr<engine::AudioClip> clip(const char* name, std::vector<float> samples) {
    return engine::AudioClip::create(name, 1, kRate, std::move(samples));
}

// A short melodic figure: notes (MIDI, start s, length s) mixed from square and triangle.
struct Note {
    // Start and length are in seconds; notes whose times overlap are summed, which is how a chord
    // is written.
    float midi, start, length;
};

// Adds the notes into one buffer of the given length. A note that runs past the end is cut there,
// so the length should cover the last start plus its note, as 0.07 + 0.2 fits in 0.28 for the
// collect sound.
std::vector<float> figure(std::initializer_list<Note> notes, float seconds, float decay) {
    std::vector<float> out(std::size_t(seconds * kRate), 0.0f);
    for (const Note& n : notes) {
        const float hz = noteHz(n.midi);
        const int from = int(n.start * kRate);
        const int count = int(n.length * kRate);
        for (int i = 0; i < count && from + i < int(out.size()); ++i) {
            float t = float(i) / kRate;
            // The pitch is constant within a note, so the phase can come straight from the time;
            // the waveforms expect it wrapped to 0..1.
            float phase = std::fmod(hz * t, 1.0f);
            // The gate brings the note to zero over its last 20 ms, since the decay alone would
            // leave a step that clicks.
            float env = pluck(t, 0.004f, decay) * gate(t, n.length, 0.001f, 0.02f);
            out[std::size_t(from + i)] += env * (0.6f * triangle(phase) + 0.25f * square(phase));
        }
    }
    LowPass lp(5000, kRate);
    for (float& v : out)
        v = lp(v);
    // Scaling comes after mixing and filtering, as both change the peak.
    normalise(out, 0.8f);
    return out;
}

// A loop stays seamless through a filter when it is filtered twice round: the second pass
// starts from the state the first pass ended in, i.e. from the loop's own tail.
std::vector<float> filterLooped(const std::vector<float>& in,
                                const std::function<float(float)>& f) {
    std::vector<float> out(in.size());
    // The first pass only warms up the filter; its output is overwritten by the second.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < in.size(); ++i)
            out[i] = f(in[i]);
    return out;
}

} // namespace

std::string musicPath(int index) {
    // The index is used unchecked, so it must be 0 to 3; makeMusicTrack clamps its own.
    return std::string(kMusicFolder) + std::string(kMusicTrackNames[std::size_t(index)]);
}

std::shared_ptr<engine::AudioClip> makeClickSound() {
    std::vector<float> out(std::size_t(0.03f * kRate));
    Noise noise(7);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = float(i) / kRate;
        // A fade-in of zero is fine here: the gate skips its division, and the 0.5 ms attack
        // shapes the start.
        float env = pluck(t, 0.0005f, 0.004f) * gate(t, 0.03f, 0.0f, 0.005f);
        out[i] = env * (0.7f * sine(std::fmod(1800.0f * t, 1.0f)) + 0.3f * noise.next());
    }
    normalise(out, 0.7f);
    return clip("Click", std::move(out));
}

std::shared_ptr<engine::AudioClip> makeCollectSound() {
    return clip("Collect", figure({{88, 0.0f, 0.08f}, {95, 0.07f, 0.2f}}, 0.28f, 0.08f));
}

std::shared_ptr<engine::AudioClip> makeWinSound() {
    return clip("Win", figure({{72, 0.0f, 0.14f},
                               {76, 0.12f, 0.14f},
                               {79, 0.24f, 0.14f},
                               {84, 0.36f, 0.8f},
                               {88, 0.36f, 0.8f}},
                              1.2f, 0.35f));
}

std::shared_ptr<engine::AudioClip> makeLoseSound() {
    // A falling line; the last note wobbles down.
    std::vector<float> out(std::size_t(1.3f * kRate), 0.0f);
    // The first three notes last 0.24 s and start 0.25 s apart, so they do not overlap. The last
    // fills the buffer, 0.75 + 0.55 = 1.3 s, and the write below has no bounds test, so longer
    // notes need a longer buffer.
    const float starts[4] = {0.0f, 0.25f, 0.5f, 0.75f};
    const float notes[4] = {67, 66, 65, 64};
    for (int k = 0; k < 4; ++k) {
        const float length = k == 3 ? 0.55f : 0.24f;
        float phase = 0;
        for (int i = 0; i < int(length * kRate); ++i) {
            float t = float(i) / kRate;
            // In semitones: the last note sinks by one per second and swings 0.3 either way six
            // times a second.
            float bend = k == 3 ? -1.0f * t + 0.3f * std::sin(kTwoPi * 6.0f * t) : 0.0f;
            // The pitch moves during the note, so the phase is summed step by step; frequency
            // times time would bend it wrongly.
            phase += noteHz(notes[k] + bend) / kRate;
            phase -= std::floor(phase);
            float env = pluck(t, 0.01f, k == 3 ? 0.4f : 0.2f) * gate(t, length, 0.001f, 0.03f);
            out[std::size_t(int(starts[k] * kRate) + i)] += env * saw(phase);
        }
    }
    LowPass lp(1600, kRate);
    for (float& v : out)
        v = lp(v);
    normalise(out, 0.8f);
    return clip("Lose", std::move(out));
}

std::shared_ptr<engine::AudioClip> makeEngineLoop() {
    // Whole-hertz partials over exactly one second repeat with no seam. The 40 Hz firing
    // rumble is pulsed by the cylinders at 80 Hz, with a little combustion noise.
    std::vector<float> raw(kRate);
    Noise noise(101);
    for (int i = 0; i < kRate; ++i) {
        float t = float(i) / kRate;
        float v = 0;
        for (int k = 1; k <= 8; ++k)
            v += std::sin(kTwoPi * float(40 * k) * t + float(k)) / float(k);
        // Swings between 0.4 and 1, so the rumble is never silenced.
        float pulse = 0.7f + 0.3f * std::sin(kTwoPi * 80.0f * t);
        raw[std::size_t(i)] = v * pulse + 0.15f * noise.next();
    }
    LowPass lp(900, kRate);
    // The filter is captured by reference, so its state carries over from the first pass to the
    // second.
    auto out = filterLooped(raw, [&](float x) { return lp(x); });
    normalise(out, 0.7f);
    return clip("EngineLoop", std::move(out));
}

std::shared_ptr<engine::AudioClip> makeSkidLoop() {
    // Band-limited tyre noise under a squeal that wavers at whole-hertz rates.
    std::vector<float> raw(kRate);
    Noise noise(202);
    for (int i = 0; i < kRate; ++i) {
        float t = float(i) / kRate;
        // The inner sine shifts the phase by up to 6 radians at 5 Hz, which moves the pitch by 6 *
        // 5 = 30 Hz around 700.
        float squeal = std::sin(kTwoPi * 700.0f * t + 6.0f * std::sin(kTwoPi * 5.0f * t));
        float wobble = 1.0f + 0.3f * std::sin(kTwoPi * 6.0f * t);
        raw[std::size_t(i)] = wobble * (0.6f * noise.next() + 0.35f * squeal);
    }
    LowPass low(3000, kRate);
    LowPass rumble(300, kRate);
    auto out = filterLooped(raw, [&](float x) {
        float y = low(x);
        return y - rumble(y); // keep 300 Hz to 3 kHz
    });
    normalise(out, 0.6f);
    return clip("SkidLoop", std::move(out));
}

void registerSounds(engine::Resources& resources) {
    using Maker = std::function<std::shared_ptr<engine::AudioClip>()>;
    // The index is captured by value because the maker runs at the first load, after this loop has
    // ended.
    for (int i = 0; i < int(kMusicTrackNames.size()); ++i)
        resources.addLazy<engine::AudioClip>(musicPath(i),
                                             Maker([i] { return makeMusicTrack(i); }));
    resources.addLazy<engine::AudioClip>(kClickSound, Maker(makeClickSound));
    resources.addLazy<engine::AudioClip>(kCollectSound, Maker(makeCollectSound));
    resources.addLazy<engine::AudioClip>(kWinSound, Maker(makeWinSound));
    resources.addLazy<engine::AudioClip>(kLoseSound, Maker(makeLoseSound));
    resources.addLazy<engine::AudioClip>(kEngineLoop, Maker(makeEngineLoop));
    resources.addLazy<engine::AudioClip>(kSkidLoop, Maker(makeSkidLoop));
}

} // namespace content
