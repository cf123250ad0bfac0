// Stored-preference reads and committed writes, and PNG encode/decode of a photo-sized image.
#include "engine/core/Log.h"
#include "engine/io/Png.h"
#include "engine/io/StoredPrefs.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>

namespace {

/// A temporary data folder for the run (VELQOR_BENCH_DIR picks the disk to measure on).
class BenchFolder {
public:
    // Each instance makes its own new directory, so one benchmark run cannot see the preferences
    // left by another.
    BenchFolder() {
        const char* base = std::getenv("VELQOR_BENCH_DIR");
        // The path from temp_directory_path() is a temporary that lives to the end of this
        // statement, so the joined path is copied into a string here.
        std::string pattern =
            (std::filesystem::path(base ? base : std::filesystem::temp_directory_path().c_str()) /
             "velqor-bench-XXXXXX")
                .string();
        // mkdtemp overwrites the six X characters in place, so it needs this writable buffer and
        // not a literal.
        path_ = mkdtemp(pattern.data());
    }
    ~BenchFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

void BM_GetInt(benchmark::State& state) {
    // Declared before prefs so that it is destroyed after it: the scope ends while the folder
    // still exists.
    BenchFolder dir;
    engine::StoredPrefs::Scope prefs(dir.path());
    // Filler entries, so the timed lookup searches a store of 101 keys and not one.
    for (int i = 0; i < 100; ++i)
        engine::StoredPrefs::SetInt("key" + std::to_string(i), i);
    engine::StoredPrefs::SetInt("RemainingPaintCount", 3);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::StoredPrefs::GetInt("RemainingPaintCount"));
}
BENCHMARK(BM_GetInt);

void BM_SetIntCommitted(benchmark::State& state) {
    BenchFolder dir;
    engine::StoredPrefs::Scope prefs(dir.path());
    std::vector<double> samples;
    // Room for 1,048,576 samples, so the vector does not reallocate between writes until a run
    // exceeds that.
    samples.reserve(1 << 20);
    std::int32_t value = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The value grows on each pass, so no write repeats what is already stored.
        engine::StoredPrefs::SetInt("RemainingPaintCount", ++value);
        const auto end = std::chrono::steady_clock::now();
        samples.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    // The percentiles are read by index, so the samples must be in order: with 1,000 of them the
    // median is samples[500] and p99 is samples[990]. A single sample gives index 0 for both.
    std::sort(samples.begin(), samples.end());
    state.counters["median_us"] = samples[samples.size() / 2];
    state.counters["p99_us"] = samples[samples.size() * 99 / 100];
}
BENCHMARK(BM_SetIntCommitted);

/// A photo-like 1024 x 1024 RGB image: smooth shading with fine texture and sensor-like noise.
engine::PngImage photo() {
    engine::PngImage img{1024, 1024, 3, {}};
    img.pixels.resize(1024 * 1024 * 3);
    // A fixed seed gives the same noise on each call, which keeps file sizes comparable between
    // levels.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> noise(-3, 3);
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x)
            for (int c = 0; c < 3; ++c) {
                // The sum stays within 128 ± 113 with noise, that is 15 to 241, so the clamp only
                // matters if the amplitudes are raised.
                const double shade = 128 + 90 * std::sin(x * 0.006 + c) * std::cos(y * 0.004) +
                                     20 * std::sin((x + y) * 0.09 + c * 2);
                img.pixels[(y * 1024 + x) * 3 + c] =
                    static_cast<std::uint8_t>(std::clamp(shade + noise(rng), 0.0, 255.0));
            }
    return img;
}

void BM_PngEncode1024Rgb(benchmark::State& state) {
    const engine::PngImage img = photo();
    std::size_t size = 0;
    for (auto _ : state) {
        auto file = engine::png::encode(img, static_cast<int>(state.range(0)));
        size = file->size();
        benchmark::DoNotOptimize(file);
    }
    state.counters["file_KiB"] = static_cast<double>(size) / 1024;
}
BENCHMARK(BM_PngEncode1024Rgb)
    ->Arg(1)
    ->Arg(3)
    ->Arg(6)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PngDecode1024Rgb(benchmark::State& state) {
    // Encoded once before the loop, so only decoding is timed.
    const auto file = *engine::png::encode(photo(), engine::png::kDefaultCompressionLevel);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::png::decode(file, 3));
}
BENCHMARK(BM_PngDecode1024Rgb)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Must come before the benchmarks run, so that console logging does not add to the timings.
    // This is why main is written out here.
    engine::log::setConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
