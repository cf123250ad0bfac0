// PNG files for photos, painted textures and screenshots: 8-bit RGB24 / RGBA32 in memory.
// Decoding is limited (8192 x 8192, 64 MiB of pixels, bounded chunks) because saved files and
// downloaded icons are outside input; a malformed or truncated file is an error, never a crash.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// Rows top-first, as in the file (Texture keeps rows bottom-first: use flipRows).
struct PngImage {
    int width = 0;
    int height = 0;
    int channels = 0; // 3 (RGB) or 4 (RGBA)
    std::vector<std::uint8_t> pixels;
};

namespace png {

constexpr std::uint32_t kMaxDimension = 8192;
constexpr std::size_t kMaxDecodedBytes = 64u << 20;

/// zlib level 1 keeps a 1024 x 1024 photo well under 25 ms to encode (see bench/io).
constexpr int kDefaultCompressionLevel = 1;

/// Decodes any PNG (palette, grey, 16-bit, with or without alpha) into 8-bit pixels with
/// `channels` 3 or 4, or 0 for "as the file has it" (4 when the file has alpha or a
/// transparent colour, else 3). On failure returns nothing and sets *error.
std::optional<PngImage> decode(std::span<const std::uint8_t> bytes, int channels = 0,
                               std::string* error = nullptr);

/// Encodes RGB24 or RGBA32 pixels (rows top-first), 8-bit, Sub/Up row filters, zlib
/// `compressionLevel` 0 to 9. Large images are compressed on a few worker threads that are
/// joined before it returns. Returns nothing (and sets *error) when the image is malformed
/// (size, channel count, pixel buffer length).
std::optional<std::vector<std::uint8_t>> encode(const PngImage& image,
                                                int compressionLevel = kDefaultCompressionLevel,
                                                std::string* error = nullptr);

/// Reverses the row order in place (top-first <-> bottom-first).
void flipRows(PngImage& image);
void flipRows(std::span<std::uint8_t> pixels, int width, int height, int channels);

} // namespace png
} // namespace engine
