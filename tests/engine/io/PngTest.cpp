/*
 * Checks PNG encoding and decoding in memory, from round trips through channel conversion to
 * damaged and oversize input. Images come from a computed pattern; inputs the engine's encoder
 * does not produce are built by hand, as a bare header with a valid checksum or through libspng
 * directly. Failures are expected as an empty result plus a message in the error string, so tests
 * that need an image assert the result before they read from it.
 */
#include "engine/io/Png.h"

#include <cstring>
#include <gtest/gtest.h>
#include <spng.h>

namespace png = engine::png;

namespace {

// Fills the image row by row with interleaved channels. The sum is cut to a byte and so wraps: x =
// 6, y = 4, c = 0 gives 222 + 44 = 266, stored as 10. Neighbouring pixels, rows and channels
// differ, so a swap or shift shows up in a comparison.
engine::PngImage pattern(int w, int h, int channels) {
    engine::PngImage img{w, h, channels, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c)
                img.pixels.push_back(static_cast<std::uint8_t>(x * 37 + y * 11 + c * 80));
    return img;
}

// The CRC-32 that PNG chunks carry, worked out bit by bit. Subtracting the low bit from zero gives
// a mask of all ones or all zeros, which applies the polynomial only when that bit is set.
std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

/// A PNG signature and an IHDR chunk claiming the given size (no image data follows).
std::vector<std::uint8_t> headerOnly(std::uint32_t w, std::uint32_t h, std::uint8_t colorType) {
    std::vector<std::uint8_t> f = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                   0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    // PNG integers are big-endian, so the top byte goes first: 9000 is written as 00 00 23 28.
    for (std::uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8)
            f.push_back(static_cast<std::uint8_t>(v >> s));
    // Bit depth 8, the colour type, then compression, filter and interlace methods, all 0.
    for (std::uint8_t b :
         {std::uint8_t(8), colorType, std::uint8_t(0), std::uint8_t(0), std::uint8_t(0)})
        f.push_back(b);
    // A chunk's checksum covers its type and data but not its length. That skips 8 signature bytes
    // and 4 length bytes, and takes 4 + 13 = 17.
    const std::uint32_t crc = crc32(f.data() + 12, 17);
    for (int s = 24; s >= 0; s -= 8)
        f.push_back(static_cast<std::uint8_t>(crc >> s));
    return f;
}

TEST(Png, RoundTripsRgbAndRgba) {
    // The large size is compressed in several strips joined into one stream.
    for (const auto& [w, h] : {std::pair{13, 7}, {700, 450}}) {
        for (int channels : {3, 4}) {
            for (int level : {0, png::kDefaultCompressionLevel, 9}) {
                SCOPED_TRACE(testing::Message() << w << " x " << h << ", " << channels
                                                << " channels, level " << level);
                const engine::PngImage img = pattern(w, h, channels);
                std::string error;
                const auto file = png::encode(img, level, &error);
                ASSERT_TRUE(file) << error;
                // A channel count of 0 asks for the file's own layout, which is why the result is
                // compared with the count encoded.
                const auto back = png::decode(*file, 0, &error);
                ASSERT_TRUE(back) << error;
                EXPECT_EQ(back->width, w);
                EXPECT_EQ(back->height, h);
                EXPECT_EQ(back->channels, channels);
                // A plain comparison inside EXPECT_TRUE keeps a failure from printing up to
                // 1,260,000 bytes.
                EXPECT_TRUE(back->pixels == img.pixels);
            }
        }
    }
}

TEST(Png, ConvertsChannelsAsAsked) {
    const auto rgb = png::decode(*png::encode(pattern(2, 2, 3)), 4);
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->channels, 4);
    EXPECT_EQ(rgb->pixels.size(), 16u);
    EXPECT_EQ(rgb->pixels[3], 255); // opaque alpha added

    const engine::PngImage rgbaIn = pattern(2, 2, 4);
    const auto rgba = png::decode(*png::encode(rgbaIn), 3);
    ASSERT_TRUE(rgba);
    EXPECT_EQ(rgba->channels, 3);
    // The first pixel is 0, 80, 160 with alpha 240. Its colours must come through unchanged: alpha
    // is dropped, not blended in.
    EXPECT_EQ(std::vector<std::uint8_t>(rgba->pixels.begin(), rgba->pixels.begin() + 3),
              std::vector<std::uint8_t>(rgbaIn.pixels.begin(), rgbaIn.pixels.begin() + 3));
}

/// Encodes raw PNG-format rows with libspng directly (formats our encoder never writes).
std::vector<std::uint8_t> encodeRaw(spng_ihdr ihdr, const std::vector<std::uint8_t>& rows,
                                    const spng_plte* plte = nullptr,
                                    const spng_trns* trns = nullptr) {
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_set_ihdr(ctx, &ihdr);
    // libspng's setters take non-const pointers, hence the casts. Palette and transparency have to
    // be set before the image is encoded.
    if (plte)
        spng_set_plte(ctx, const_cast<spng_plte*>(plte));
    if (trns)
        spng_set_trns(ctx, const_cast<spng_trns*>(trns));
    EXPECT_EQ(spng_encode_image(ctx, rows.data(), rows.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE),
              0);
    std::size_t len = 0;
    int err = 0;
    // The buffer now belongs to the caller, so it is copied and then released with free, apart
    // from the context.
    auto* buf = static_cast<std::uint8_t*>(spng_get_png_buffer(ctx, &len, &err));
    std::vector<std::uint8_t> out(buf, buf + len);
    std::free(buf);
    spng_ctx_free(ctx);
    return out;
}

TEST(Png, DecodesGreySixteenBitAndPalettedFiles) {
    // 2 x 1 grey, 16 bits (the encoder takes host-endian samples).
    const std::uint16_t samples[2] = {0xffff, 0x8010};
    std::vector<std::uint8_t> rows(4);
    std::memcpy(rows.data(), samples, 4);
    const auto grey = png::decode(encodeRaw({2, 1, 16, SPNG_COLOR_TYPE_GRAYSCALE}, rows));
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->channels, 3);
    // 0x8010 comes out as 128, and each grey sample is repeated over three channels.
    EXPECT_EQ(grey->pixels, (std::vector<std::uint8_t>{255, 255, 255, 128, 128, 128}));

    // 2 x 1 paletted, entry 1 transparent: decodes to RGBA on its own.
    spng_plte plte{};
    plte.n_entries = 2;
    plte.entries[0] = {10, 20, 30, 255};
    plte.entries[1] = {200, 100, 50, 255};
    spng_trns trns{};
    // Transparency reaches the file through this table, one alpha for each palette entry; the PLTE
    // chunk itself holds just red, green and blue.
    trns.n_type3_entries = 2;
    trns.type3_alpha[0] = 255;
    trns.type3_alpha[1] = 0;
    const auto paletted =
        png::decode(encodeRaw({2, 1, 8, SPNG_COLOR_TYPE_INDEXED}, {0, 1}, &plte, &trns));
    ASSERT_TRUE(paletted);
    EXPECT_EQ(paletted->channels, 4);
    EXPECT_EQ(paletted->pixels, (std::vector<std::uint8_t>{10, 20, 30, 255, 200, 100, 50, 0}));
}

TEST(Png, MalformedFilesAreErrors) {
    const auto good = *png::encode(pattern(64, 64, 3), 9);
    std::vector<std::vector<std::uint8_t>> bad = {{}, {'n', 'o', 't', ' ', 'p', 'n', 'g'}};
    // The cuts fall after the signature (8), inside the header chunk (20), just past that chunk's
    // end at byte 33 (40), halfway, and 20 bytes short, which removes the 12-byte end chunk and 8
    // bytes before it.
    for (std::size_t cut :
         {std::size_t(8), std::size_t(20), std::size_t(40), good.size() / 2, good.size() - 20})
        bad.emplace_back(good.begin(), good.begin() + cut);
    std::vector<std::uint8_t> flipped = good;
    flipped[flipped.size() / 2] ^= 0xff; // breaks the data chunk's checksum
    bad.push_back(flipped);
    // The header is valid here, so the error has to come from the bytes behind it.
    std::vector<std::uint8_t> garbage = headerOnly(4, 4, 2);
    garbage.insert(garbage.end(), 300, 0xab);
    bad.push_back(garbage);

    for (std::size_t i = 0; i < bad.size(); ++i) {
        std::string error;
        EXPECT_FALSE(png::decode(bad[i], 0, &error)) << "case " << i;
        EXPECT_FALSE(error.empty()) << "case " << i;
    }
}

TEST(Png, OversizeImagesAreRefusedFromTheHeader) {
    // 9000 x 16 is long on one side but small in area; 8192 x 8192 has shorter sides but
    // 67,108,864 pixels.
    for (const auto& [w, h] : {std::pair{9000u, 16u}, {16u, 9000u}, {8192u, 8192u}}) {
        std::string error;
        EXPECT_FALSE(png::decode(headerOnly(w, h, 6), 0, &error)) << w << " x " << h;
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    // 4 x 4 x 3 needs 48 bytes, so 47 is one short.
    EXPECT_FALSE(png::encode(engine::PngImage{4, 4, 3, std::vector<std::uint8_t>(47)}, 1, &error));
    EXPECT_NE(error.find("does not match"), std::string::npos);
}

TEST(Png, FlipRowsReversesRowOrder) {
    engine::PngImage img{2, 3, 3, {}};
    // Six bytes make one row of two RGB pixels. With three rows the middle one has to stay where
    // it is.
    for (std::uint8_t row = 0; row < 3; ++row)
        img.pixels.insert(img.pixels.end(), 6, row);
    png::flipRows(img);
    EXPECT_EQ(img.pixels,
              (std::vector<std::uint8_t>{2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
}

} // namespace
