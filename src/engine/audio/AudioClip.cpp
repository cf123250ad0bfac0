#include "engine/audio/AudioClip.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
// A clip made by code with impossible dimensions is a programming error: stop at once with
// the fix, rather than mix garbage later.
void require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "AudioClip::create: %s\n", what);
        std::abort();
    }
}
} // namespace

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> interleaved)
    : name_(std::move(name)), channels_(channels), frequency_(frequency),
      samples_(channels > 0 ? int(interleaved.size() / std::size_t(channels)) : 0),
      data_(std::move(interleaved)) {}

std::shared_ptr<AudioClip> AudioClip::create(std::string name, int channels, int frequency,
                                             std::vector<float> interleaved) {
    require(channels >= 1, "channels must be 1 or more");
    require(frequency > 0, "frequency must be positive");
    require(interleaved.size() % std::size_t(channels) == 0,
            "sample data must hold whole frames (size a multiple of channels)");
    return std::make_shared<AudioClip>(std::move(name), channels, frequency,
                                       std::move(interleaved));
}

} // namespace engine
