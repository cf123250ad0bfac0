/*
 * Converts textures to PNG bytes and back. Loading runs from file to bytes to loadImage, which
 * fills the texture; saving encodes first and then writes the file. Failures come back as an empty
 * result, false or nullptr.
 */
#include "engine/render/TexturePng.h"

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Png.h"

#include <fstream>
#include <iterator>

namespace engine {

std::optional<std::vector<std::uint8_t>> encodeToPng(const Texture& texture, int compressionLevel) {
    if (texture.isRenderTarget() || texture.width() <= 0 || texture.height() <= 0 ||
        texture.pixels().empty())
        return std::nullopt;
    // The image holds its own copy of the pixels, so flipping its rows leaves the texture alone.
    PngImage image{texture.width(), texture.height(), texture.channels(), texture.pixels()};
    png::flipRows(image);
    std::string error;
    auto bytes = png::encode(
        image, compressionLevel < 0 ? png::kDefaultCompressionLevel : compressionLevel, &error);
    if (!bytes)
        log::error("PNG encode of '" + texture.name() + "' failed: " + error);
    return bytes;
}

bool loadImage(Texture& texture, std::span<const std::uint8_t> bytes) {
    std::string error;
    auto image = png::decode(bytes, 0, &error);
    if (!image) {
        log::error("PNG decode for '" + texture.name() + "' failed: " + error);
        return false;
    }
    png::flipRows(*image);
    // Reached only once decoding has succeeded; setPixels also raises the version, so the next
    // draw uploads the image.
    texture.setPixels(image->width, image->height,
                      image->channels == 4 ? TextureFormat::RGBA32 : TextureFormat::RGB24,
                      std::move(image->pixels));
    return true;
}

TexturePtr textureFromPng(std::span<const std::uint8_t> bytes, std::string name) {
    // The 1x1 size is replaced by loadImage, and the name is set first so that a decode error can
    // show it.
    auto texture = std::make_shared<Texture>(1, 1, TextureFormat::RGBA32, std::move(name));
    if (!loadImage(*texture, bytes))
        return nullptr;
    return texture;
}

TexturePtr loadTextureFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log::error("Texture file not found: " + path.string());
        return nullptr;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    return textureFromPng(bytes, path.stem().string());
}

bool saveTexturePng(const Texture& texture, const std::filesystem::path& path) {
    auto bytes = encodeToPng(texture);
    // When encoding yields nothing, the write is skipped and an existing file stays untouched.
    return bytes && files::writeFileAtomicAt(path, *bytes);
}

} // namespace engine
