// Seeded random numbers (the app's --seed), so a scripted run plays the same way twice.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(std::uint32_t seed = 12345) : engine_(seed) {}
    void seed(std::uint32_t s) { engine_.seed(s); }
    /// Uniform in [0, 1].
    float value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine_); }
    /// Uniform float in [min, max].
    float range(float min, float max) { return min + (max - min) * value(); }
    /// Uniform int in [min, max) (min when the range is empty).
    int range(int min, int max) {
        if (max <= min)
            return min;
        return std::uniform_int_distribution<int>(min, max - 1)(engine_);
    }

private:
    std::mt19937 engine_;
};

} // namespace engine
