// Textures to and from PNG: the file keeps rows top-first, textures bottom-first, so rows
// are flipped on the way. Decoding goes through the limited PNG reader of engine/io, so a
// malformed file is an error the caller handles.
#pragma once

#include "engine/render/Texture.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// PNG bytes of the texture (RGB or RGBA as its format). Nothing for an empty texture or a
/// render texture (read it back into a Texture first).
std::optional<std::vector<std::uint8_t>> encodeToPng(const Texture& texture,
                                                     int compressionLevel = -1);

/// Replaces the texture's size and pixels with the PNG image (RGBA32 when the file has
/// alpha, else RGB24). On a bad file returns false, logs, and leaves the texture unchanged.
bool loadImage(Texture& texture, std::span<const std::uint8_t> png);

/// A new texture from PNG bytes, or nullptr (logged) when they do not decode.
TexturePtr textureFromPng(std::span<const std::uint8_t> png, std::string name = {});
/// A new texture named after the file's stem, or nullptr (logged) when missing or malformed.
TexturePtr loadTextureFile(const std::filesystem::path& path);
/// Writes the texture as a PNG at a full path (atomic replace). False (logged) on failure.
bool saveTexturePng(const Texture& texture, const std::filesystem::path& path);

} // namespace engine
