/*
 * Provides the game's clips by path: load registers a maker under a path that is not yet taken,
 * then fetches the clip from there. The music loop and the blip are computed here, sample by
 * sample, into mono float buffers that are moved into the clip; the makers of the other sounds
 * come from the included headers.
 */
#include "content/minigame/LanoraSounds.h"

#include "content/audio/SoundLibrary.h"
#include "content/audio/Synth.h"
#include "engine/core/Resources.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace content::lanora {

namespace {

using namespace content::synth;

constexpr int kRate = 22050;

using Maker = std::function<std::shared_ptr<engine::AudioClip>()>;

std::shared_ptr<engine::AudioClip> load(engine::Resources& r, const std::string& path,
                                        const Maker& make) {
    // A path already registered keeps its clip and make is ignored, so the first registration
    // decides the sound.
    if (!r.has(path))
        r.addLazy<engine::AudioClip>(path, make);
    return r.load<engine::AudioClip>(path);
}

} // namespace

std::shared_ptr<engine::AudioClip> makeMusicLoop() {
    // Eight bars of a bright arpeggio over a bass line at 128 beats a minute, 15 s round.
    constexpr float beat = 60.0f / 128.0f;
    // 64 steps of 0.234375 s make exactly 15 s, and each chord holds for 16 steps.
    constexpr int steps = 64; // eighth notes
    const float length = steps * beat / 2;
    std::vector<float> out(std::size_t(length * kRate), 0.0f);
    const float chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {52, 55, 59}};
    for (int s = 0; s < steps; ++s) {
        const float* chord = chords[(s / 16) % 4];
        const float start = s * beat / 2;
        // Step 7 takes note 7 % 3 = 1 of the first chord: 60 + 12, plus another 12 for the last
        // step in eight, gives 84.
        const float lead = chord[s % 3] + 12 + ((s % 8) == 7 ? 12 : 0);
        const float bass = chord[0] - 12;
        const int from = int(start * kRate);
        // Each note stops at the end of its step, so no tail is cut off where the loop restarts.
        for (int i = 0; i < int(beat / 2 * kRate) && from + i < int(out.size()); ++i) {
            const float t = float(i) / kRate;
            float v = 0.22f * pluck(t, 0.003f, 0.09f) * square(std::fmod(noteHz(lead) * t, 1.0f));
            if (s % 2 == 0)
                v += 0.35f * pluck(t, 0.005f, 0.18f) * triangle(std::fmod(noteHz(bass) * t, 1.0f));
            out[std::size_t(from + i)] += v;
        }
    }
    LowPass lp(3500, kRate);
    for (float& v : out)
        v = lp(v);
    // The level is set last because the filter changes it.
    normalise(out, 0.5f);
    return engine::AudioClip::create("LanoraMusic", 1, kRate, std::move(out));
}

std::shared_ptr<engine::AudioClip> makeBlip(bool rising) {
    const float length = 0.09f;
    std::vector<float> out(std::size_t(length * kRate));
    float phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / kRate, k = t / length;
        const float hz = rising ? 520 + 500 * k : 900 - 450 * k;
        // The pitch slides, so the phase is summed from sample to sample; computing hz * t with a
        // changing hz would sweep too far. Rising goes from 520 to 1020 Hz, falling from 900 to
        // 450.
        phase = std::fmod(phase + hz / kRate, 1.0f);
        out[i] = 0.5f * sine(phase) * gate(t, length, 0.004f, 0.03f);
    }
    return engine::AudioClip::create(rising ? "LanoraPopUpOpen" : "LanoraPopUpClose", 1, kRate,
                                     std::move(out));
}

Sounds sounds(engine::Resources& r) {
    Sounds s;
    s.music = load(r, "Lanora/Music", makeMusicLoop);
    s.click = load(r, kClickSound, makeClickSound);
    s.collect = load(r, kCollectSound, makeCollectSound);
    s.win = load(r, kWinSound, makeWinSound);
    s.lose = load(r, kLoseSound, makeLoseSound);
    s.popUpOpen = load(r, "Lanora/PopUpOpen", [] { return makeBlip(true); });
    s.popUpClose = load(r, "Lanora/PopUpClose", [] { return makeBlip(false); });
    return s;
}

} // namespace content::lanora
