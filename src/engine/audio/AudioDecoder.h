// Decoding sound files into clips: WAV (PCM 8/16/24/32-bit integer or 32-bit float) and
// Ogg Vorbis. A malformed or truncated file is an error the caller handles, never a crash.
#pragma once

#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace engine {

/// A decoded clip, or an empty clip and the reason.
struct ClipResult {
    std::shared_ptr<AudioClip> clip;
    std::string error;

    explicit operator bool() const { return clip != nullptr; }
};

namespace audio {

/// The most channels a decoded clip may have; the mixer plays the first two.
constexpr int kMaxChannels = 8;

ClipResult decodeWav(std::span<const std::uint8_t> bytes, std::string name);
ClipResult decodeOggVorbis(std::span<const std::uint8_t> bytes, std::string name);
/// Picks the decoder from the file's first bytes ("RIFF" or "OggS").
ClipResult decode(std::span<const std::uint8_t> bytes, std::string name);
/// Reads and decodes a file; the clip is named after the file's stem. Failures are logged.
ClipResult loadFile(const std::filesystem::path& path);

} // namespace audio
} // namespace engine
