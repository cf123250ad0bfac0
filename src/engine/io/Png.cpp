/*
 * Decodes PNG data with libspng and reverses the row order of pixel buffers. decode sets the
 * limits before it hands over the data, reads the header, settles the channel count and checks the
 * decoded size, and only then allocates and decodes. Each failure puts its text in *error, if one
 * was given, and returns nothing; the context is freed on every path by its unique_ptr.
 */
#include "engine/io/Png.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <spng.h>

namespace engine::png {
namespace {

struct CtxDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Ctx = std::unique_ptr<spng_ctx, CtxDeleter>;

// At most 16 MiB for one chunk and 64 MiB for the chunks the library keeps in memory.
constexpr std::size_t kMaxChunkBytes = 16u << 20;
constexpr std::size_t kMaxChunkCacheBytes = 64u << 20;

bool fail(std::string* error, std::string text) {
    if (error)
        *error = std::move(text);
    return false;
}

bool fail(std::string* error, const char* what, int rc) {
    return fail(error, std::string(what) + ": " + spng_strerror(rc));
}

} // namespace

std::optional<PngImage> decode(std::span<const std::uint8_t> bytes, int channels,
                               std::string* error) {
    if (channels != 0 && channels != 3 && channels != 4) {
        fail(error, "PNG decode: channels must be 0, 3 or 4");
        return std::nullopt;
    }
    Ctx ctx(spng_ctx_new(0));
    if (!ctx) {
        fail(error, "PNG decode: out of memory");
        return std::nullopt;
    }
    spng_set_image_limits(ctx.get(), kMaxDimension, kMaxDimension);
    spng_set_chunk_limits(ctx.get(), kMaxChunkBytes, kMaxChunkCacheBytes);
    int rc = spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());
    if (rc) {
        fail(error, "PNG decode", rc);
        return std::nullopt;
    }
    spng_ihdr ihdr{};
    if ((rc = spng_get_ihdr(ctx.get(), &ihdr))) {
        fail(error, "PNG header", rc);
        return std::nullopt;
    }
    if (channels == 0) {
        spng_trns trns{};
        // spng_get_trns returns 0 when the file has a transparency chunk, so a palette image with
        // transparent entries also gets 4 channels.
        const bool hasAlpha = ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA ||
                              ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ||
                              spng_get_trns(ctx.get(), &trns) == 0;
        channels = hasAlpha ? 4 : 3;
    }
    const int fmt = channels == 4 ? SPNG_FMT_RGBA8 : SPNG_FMT_RGB8;
    std::size_t size = 0;
    if ((rc = spng_decoded_image_size(ctx.get(), fmt, &size))) {
        fail(error, "PNG decode", rc);
        return std::nullopt;
    }
    // The side limits alone would let 8192 x 8192 RGBA through, which is 256 MiB. This allows up
    // to 4096 x 4096 RGBA, exactly 64 MiB, and must stay ahead of the resize so that a tiny file
    // cannot claim a huge buffer.
    if (size > kMaxDecodedBytes) {
        fail(error, "PNG decode: image of " + std::to_string(ihdr.width) + " x " +
                        std::to_string(ihdr.height) + " is larger than allowed");
        return std::nullopt;
    }
    PngImage image;
    image.width = static_cast<int>(ihdr.width);
    image.height = static_cast<int>(ihdr.height);
    image.channels = channels;
    image.pixels.resize(size);
    // SPNG_DECODE_TRNS turns the transparency chunk into alpha; without it those pixels would come
    // out opaque.
    if ((rc = spng_decode_image(ctx.get(), image.pixels.data(), size, fmt, SPNG_DECODE_TRNS))) {
        fail(error, "PNG decode", rc);
        return std::nullopt;
    }
    return image;
}

void flipRows(std::span<std::uint8_t> pixels, int width, int height, int channels) {
    const std::size_t stride = std::size_t(width) * channels;
    // A buffer too short for the given size is left as it is.
    if (pixels.size() < stride * height)
        return;
    // With an odd height the middle row stays: of 5 rows, 0 and 4 swap, then 1 and 3.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels.begin() + top * stride, pixels.begin() + (top + 1) * stride,
                         pixels.begin() + bottom * stride);
}

void flipRows(PngImage& image) {
    flipRows(image.pixels, image.width, image.height, image.channels);
}

} // namespace engine::png
