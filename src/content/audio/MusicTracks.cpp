// Each track is built bar by bar: the few distinct bars (one per chord for each part, one
// drum bar and its fill) are rendered once and then laid out along the song's sections,
// which keeps start-up fast.
#include "content/audio/MusicTracks.h"

#include "content/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace content {

namespace {

using namespace synth;

constexpr int kRate = 22050;

enum class Wave { Saw, Square, Triangle };

struct Chord {
    int root; // semitones above the key
    bool minor;
};

struct Style {
    float bpm;
    int key; // MIDI note of the bass root (octave 2)
    std::array<Chord, 4> chords;
    Wave pad;
    Wave arp;
    bool fourOnTheFloor; // kick on every beat, else on beats 1 and 3
    bool sixteenthHats;
    float padCutoffHz;
    std::uint32_t seed;
};

// Keyed by track index, in the order of kMusicTrackNames.
constexpr std::array<Style, 4> kStyles = {{
    // Sunset Drive: Am F C G, warm saw pads over a straight dance beat.
    {100,
     45,
     {{{0, true}, {-4, false}, {3, false}, {-2, false}}},
     Wave::Saw,
     Wave::Square,
     true,
     false,
     1400,
     11},
    // Neon Alley: Em C Am B, faster, busy hats.
    {124,
     40,
     {{{0, true}, {-4, false}, {5, true}, {7, false}}},
     Wave::Square,
     Wave::Saw,
     true,
     true,
     1800,
     23},
    // Pine Road: G D Em C, slow and soft.
    {90,
     43,
     {{{0, false}, {7, false}, {9, true}, {5, false}}},
     Wave::Triangle,
     Wave::Triangle,
     false,
     false,
     900,
     37},
    // Dune Runner: Dm Bb C Dm.
    {110,
     38,
     {{{0, true}, {-4, false}, {-2, false}, {0, true}}},
     Wave::Saw,
     Wave::Square,
     false,
     true,
     1200,
     53},
}};

float wave(Wave w, float phase) {
    switch (w) {
    case Wave::Saw:
        return saw(phase);
    case Wave::Square:
        return square(phase);
    default:
        return triangle(phase);
    }
}

// Adds a note of `hz` into `out` from frame `start` for `frames` frames, shaped by `env`.
template <class Env>
void addNote(std::vector<float>& out, int start, int frames, float hz, Wave w, float amp, Env env) {
    float phase = 0;
    const float step = hz / kRate;
    const int end = std::min<int>(int(out.size()), start + frames);
    for (int i = start; i < end; ++i) {
        out[std::size_t(i)] += amp * env(float(i - start) / kRate) * wave(w, phase);
        phase += step;
        phase -= std::floor(phase);
    }
}

std::array<int, 3> chordNotes(const Chord& c, int base) {
    return {base + c.root, base + c.root + (c.minor ? 3 : 4), base + c.root + 7};
}

struct Bars {
    int frames = 0; // per bar
    std::array<std::vector<float>, 4> pad, bass, arp;
    std::vector<float> beat, beatFill, hats;
};

void renderPad(const Style& s, const Chord& c, std::vector<float>& out) {
    const float barSeconds = float(out.size()) / kRate;
    std::vector<float> raw(out.size(), 0.0f);
    for (int note : chordNotes(c, s.key + 24))
        for (float detune : {0.997f, 1.003f})
            addNote(raw, 0, int(raw.size()), noteHz(float(note)) * detune, s.pad, 0.1f,
                    [&](float t) { return gate(t, barSeconds, 0.08f, 0.12f); });
    LowPass lp(s.padCutoffHz, kRate);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = lp(raw[i]);
}

void renderBass(const Style& s, const Chord& c, std::vector<float>& out) {
    const int eighth = int(out.size()) / 8;
    std::vector<float> raw(out.size(), 0.0f);
    for (int k = 0; k < 8; ++k) {
        // Octave jumps on the off-beats give the line its drive.
        int note = s.key + c.root + ((k % 2 == 1 && s.fourOnTheFloor) ? 12 : 0);
        addNote(raw, k * eighth, eighth, noteHz(float(note)), Wave::Saw, 0.45f, [&](float t) {
            return pluck(t, 0.004f, 0.2f) * gate(t, float(eighth) / kRate, 0.002f, 0.01f);
        });
    }
    LowPass lp(420, kRate);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = lp(raw[i]);
}

void renderArp(const Style& s, const Chord& c, std::vector<float>& out) {
    const int sixteenth = int(out.size()) / 16;
    const auto notes = chordNotes(c, s.key + 36);
    constexpr int kOrder[4] = {0, 1, 2, 1};
    for (int k = 0; k < 16; ++k) {
        int note = notes[std::size_t(kOrder[k % 4])] + ((k / 8) % 2) * 12;
        addNote(out, k * sixteenth, sixteenth, noteHz(float(note)), s.arp, 0.07f, [&](float t) {
            return pluck(t, 0.002f, 0.07f) * gate(t, float(sixteenth) / kRate, 0.001f, 0.008f);
        });
    }
}

// Drum hits wrap around the bar, so a hit near the bar's end rings on into the next bar.
void addHit(std::vector<float>& bar, int at, float seconds, auto&& sample) {
    const int n = int(seconds * kRate);
    for (int i = 0; i < n; ++i)
        bar[std::size_t((at + i) % int(bar.size()))] += sample(float(i) / kRate);
}

void addKick(std::vector<float>& bar, int at) {
    float phase = 0;
    addHit(bar, at, 0.35f, [&](float t) {
        phase += (45.0f + 75.0f * std::exp(-t / 0.03f)) / kRate;
        return 0.8f * std::exp(-t / 0.16f) * sine(phase - std::floor(phase));
    });
}

void addSnare(std::vector<float>& bar, int at, Noise& noise) {
    LowPass lp(5000, kRate);
    addHit(bar, at, 0.25f, [&](float t) {
        return 0.35f * std::exp(-t / 0.06f) * lp(noise.next()) +
               0.25f * std::exp(-t / 0.04f) * sine(std::fmod(185.0f * t, 1.0f));
    });
}

void addHat(std::vector<float>& bar, int at, Noise& noise, float amp) {
    LowPass lp(6000, kRate);
    addHit(bar, at, 0.06f, [&](float t) {
        float n = noise.next();
        return amp * std::exp(-t / 0.014f) * (n - lp(n)); // high-passed noise
    });
}

Bars renderBars(const Style& s) {
    Bars b;
    b.frames = int(std::lround(4.0 * 60.0 / s.bpm * kRate)) / 16 * 16; // whole sixteenths
    const int beat = b.frames / 4;
    const int sixteenth = b.frames / 16;
    for (std::size_t c = 0; c < 4; ++c) {
        b.pad[c].assign(std::size_t(b.frames), 0.0f);
        b.bass[c].assign(std::size_t(b.frames), 0.0f);
        b.arp[c].assign(std::size_t(b.frames), 0.0f);
        renderPad(s, s.chords[c], b.pad[c]);
        renderBass(s, s.chords[c], b.bass[c]);
        renderArp(s, s.chords[c], b.arp[c]);
    }
    Noise noise(s.seed);
    b.beat.assign(std::size_t(b.frames), 0.0f);
    for (int k = 0; k < 4; ++k) {
        if (s.fourOnTheFloor || k % 2 == 0)
            addKick(b.beat, k * beat);
        if (k % 2 == 1)
            addSnare(b.beat, k * beat, noise);
    }
    b.beatFill = b.beat;
    for (int k = 12; k < 16; ++k)
        addSnare(b.beatFill, k * sixteenth, noise);
    b.hats.assign(std::size_t(b.frames), 0.0f);
    const int hatStep = s.sixteenthHats ? 1 : 2;
    for (int k = 0; k < 16; k += hatStep)
        addHat(b.hats, k * sixteenth, noise, k % 4 == 2 ? 0.3f : 0.18f);
    return b;
}

struct Parts {
    bool pad, bass, arp, beat, hats;
};

// The song in four-bar phrases: intro, build, full, a break in the middle, full, outro.
Parts partsOf(int phrase, int phrases) {
    if (phrase == 0)
        return {true, true, false, false, false};
    if (phrase == phrases - 1)
        return {true, false, true, false, true};
    if (phrase == 1)
        return {true, true, false, true, true};
    if (phrases > 4 && phrase == phrases / 2)
        return {true, false, true, false, true};
    return {true, true, true, true, true};
}

} // namespace

std::shared_ptr<engine::AudioClip> makeMusicTrack(int index) {
    index = std::clamp(index, 0, int(kStyles.size()) - 1);
    const Style& s = kStyles[std::size_t(index)];
    const Bars b = renderBars(s);
    const double barSeconds = double(b.frames) / kRate;
    const int bars = std::max(8, 4 * int(std::lround(60.0 / (4.0 * barSeconds))));
    const int phrases = bars / 4;

    std::vector<float> song(std::size_t(bars) * std::size_t(b.frames), 0.0f);
    for (int bar = 0; bar < bars; ++bar) {
        const int phrase = bar / 4;
        const Parts p = partsOf(phrase, phrases);
        const bool lastOfPhrase = bar % 4 == 3;
        const bool nextHasBeat = phrase + 1 < phrases && partsOf(phrase + 1, phrases).beat;
        const std::size_t c = std::size_t(bar % 4);
        const std::vector<float>& beat = (lastOfPhrase && nextHasBeat) ? b.beatFill : b.beat;
        float* out = song.data() + std::size_t(bar) * std::size_t(b.frames);
        for (std::size_t i = 0; i < std::size_t(b.frames); ++i) {
            float v = 0;
            if (p.pad)
                v += b.pad[c][i];
            if (p.bass)
                v += b.bass[c][i];
            if (p.arp)
                v += b.arp[c][i];
            if (p.beat)
                v += beat[i];
            if (p.hats)
                v += b.hats[i];
            out[i] = v;
        }
    }
    // Fade in over a second and out over the last bar.
    const float total = float(song.size()) / kRate;
    for (std::size_t i = 0; i < song.size(); ++i)
        song[i] *= gate(float(i) / kRate, total, 1.0f, float(barSeconds));
    normalise(song, 0.8f);
    return engine::AudioClip::create(std::string(kMusicTrackNames[std::size_t(index)]), 1, kRate,
                                     std::move(song));
}

} // namespace content
