// Mixing cost: 8 sources (music-length clips at 22.05 and 44.1 kHz, mono and stereo, two
// looping, different pitches) mixed into 48 kHz stereo in 60 fps frames. "core_pct" is the
// time to mix one second of sound as a share of that second (the target is under 3 %).
// Also the start-up cost of synthesising the game's sounds.
#include "content/audio/SoundLibrary.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>

namespace {

using namespace engine;

std::shared_ptr<AudioClip> tone(int channels, int rate, float seconds) {
    std::vector<float> s(std::size_t(seconds * rate) * std::size_t(channels));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = 0.2f * std::sin(float(i) * 0.01f);
    return AudioClip::create("tone", channels, rate, std::move(s));
}

void BM_MixEightSources(benchmark::State& state) {
    log::setConsoleEnabled(false);
    Runtime rt;
    auto& mixer = rt.service<AudioMixer>();
    const std::shared_ptr<AudioClip> clips[] = {tone(1, 22050, 60), tone(2, 44100, 60),
                                                tone(1, 44100, 60), tone(2, 22050, 60)};
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 8; ++i) {
        auto& s = rt.createObject("Source").addComponent<AudioSource>();
        s.setClip(clips[i % 4]);
        s.setLoop(i < 2);
        s.setPitch(0.8f + 0.1f * float(i));
        s.setVolume(0.5f);
        s.play();
        sources.push_back(&s);
    }
    constexpr int kFrameFrames = AudioMixer::kSampleRate / 60;
    std::vector<float> out(std::size_t(kFrameFrames) * AudioMixer::kChannels);
    double mixedSeconds = 0;
    for (auto _ : state) {
        for (AudioSource* s : sources) // keep every voice sounding
            if (!s->isPlaying())
                s->play();
        mixer.mix(out.data(), kFrameFrames);
        benchmark::DoNotOptimize(out.data());
        mixedSeconds += double(kFrameFrames) / AudioMixer::kSampleRate;
    }
    // Inverted rate: 100 x (time spent) / (seconds mixed).
    state.counters["core_pct"] = benchmark::Counter(
        mixedSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixEightSources);

void BM_SynthesiseAllSounds(benchmark::State& state) {
    for (auto _ : state) {
        Resources res;
        content::registerSounds(res);
        for (int i = 0; i < 4; ++i)
            benchmark::DoNotOptimize(res.load<AudioClip>(content::musicPath(i)));
        for (const char* path : {content::kClickSound, content::kCollectSound, content::kWinSound,
                                 content::kLoseSound, content::kEngineLoop, content::kSkidLoop})
            benchmark::DoNotOptimize(res.load<AudioClip>(path));
    }
    state.SetLabel("4 tracks + 6 sounds");
}
BENCHMARK(BM_SynthesiseAllSounds)->Unit(benchmark::kMillisecond);

void BM_SynthesiseOneTrack(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(content::makeMusicTrack(int(state.range(0))));
}
BENCHMARK(BM_SynthesiseOneTrack)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
