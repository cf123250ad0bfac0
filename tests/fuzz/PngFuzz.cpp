// PNG files from downloads and the data folder: a malformed one is an error, never a crash,
// and a decoded one has exactly the pixels its size says.
#include "engine/io/Png.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const int channels : {0, 3, 4}) {
        std::string error;
        const auto image = engine::png::decode(std::span(data, size), channels, &error);
        if (image && image->pixels.size() != static_cast<std::size_t>(image->width) *
                                                 static_cast<std::size_t>(image->height) *
                                                 static_cast<std::size_t>(image->channels))
            std::abort();
        if (!image && error.empty())
            std::abort();
    }
    return 0;
}
