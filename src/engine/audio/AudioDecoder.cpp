/*
 * Picks a decoder by comparing the first four bytes with a container mark, then passes on the
 * whole span, header included. Loading reads the entire file into memory first and puts the path
 * in front of whatever reason decoding gave.
 */
#include "engine/audio/AudioDecoder.h"

#include "engine/core/Log.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace engine::audio {

ClipResult decode(std::span<const std::uint8_t> bytes, std::string name) {
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0)
        return decodeWav(bytes, std::move(name));
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0)
        return decodeOggVorbis(bytes, std::move(name));
    return {nullptr, "unknown sound format (WAV and Ogg Vorbis are read)"};
}

ClipResult loadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    ClipResult result;
    if (!in) {
        result.error = "cannot open " + path.string();
    } else {
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        result = decode(bytes, path.stem().string());
        if (!result)
            result.error = path.string() + ": " + result.error;
    }
    // Reached by a failed open and a failed decode alike, so each failure is logged once, here.
    if (!result)
        log::warning(result.error);
    return result;
}

} // namespace engine::audio
