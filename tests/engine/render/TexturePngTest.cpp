// Textures and PNG files: rows flip between the texture (bottom first) and the file (top
// first), and a bad file leaves a texture as it was.
#include "engine/render/TexturePng.h"
#include "engine/io/Png.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

TEST(TexturePng, BottomRowOfTheTextureIsTheLastRowOfTheFile) {
    for (TextureFormat format : {TextureFormat::RGB24, TextureFormat::RGBA32}) {
        Texture t(3, 2, format, "Flag");
        t.fill(Color::white());
        t.setPixel(0, 0, Color::red()); // bottom left
        t.apply();
        auto bytes = encodeToPng(t);
        ASSERT_TRUE(bytes);
        auto image = png::decode(*bytes);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->channels, t.channels());
        const std::size_t bottomLeft =
            static_cast<std::size_t>(1) * 3 * image->channels; // row 1 of 2, top first
        EXPECT_EQ(image->pixels[bottomLeft], 255);
        EXPECT_EQ(image->pixels[bottomLeft + 1], 0);

        TexturePtr back = textureFromPng(*bytes, "Back");
        ASSERT_TRUE(back);
        EXPECT_EQ(back->format(), format);
        EXPECT_EQ(back->getPixel(0, 0), Color::red());
        EXPECT_EQ(back->pixels(), t.pixels());
    }
}

TEST(TexturePng, MalformedBytesLeaveTheTextureUnchanged) {
    Texture t(2, 2, TextureFormat::RGBA32, "Car");
    t.fill(Color::blue());
    const auto version = t.version();
    const std::vector<std::uint8_t> junk = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(loadImage(t, junk));
    EXPECT_EQ(t.width(), 2);
    EXPECT_EQ(t.getPixel(1, 1), Color::blue());
    EXPECT_EQ(t.version(), version);
    EXPECT_EQ(textureFromPng(junk), nullptr);
    EXPECT_EQ(loadTextureFile("/nonexistent/dir/none.png"), nullptr);
}

} // namespace
