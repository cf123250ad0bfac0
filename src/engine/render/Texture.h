// Textures: CPU pixels (RGB24 or RGBA32) with a name, uploaded to the GPU on demand.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class TextureFormat { RGB24, RGBA32 };

class Texture {
public:
    Texture(int width, int height, TextureFormat format = TextureFormat::RGBA32,
            std::string name = {});
    // A copy has the same pixels but no GPU side of its own yet.
    Texture(const Texture& o);
    Texture& operator=(const Texture& o);
    virtual ~Texture();

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    int channels() const { return format_ == TextureFormat::RGB24 ? 3 : 4; }

    /// Row-major pixels, bottom row first (texture coordinate v = 0 is row 0).
    std::vector<std::uint8_t>& pixels() { return pixels_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    Color getPixel(int x, int y) const;
    void setPixel(int x, int y, Color c);
    /// Colour at texture coordinates (u, v) in 0..1, nearest pixel.
    Color getPixelUV(float u, float v) const;
    void fill(Color c);
    /// Marks the CPU pixels changed: the next draw uploads them.
    void apply() { ++version_; }
    std::uint64_t version() const { return version_; }
    /// Resizes (contents cleared to transparent black).
    void resize(int width, int height, TextureFormat format);
    /// Replaces size, format and pixels at once (rows bottom first).
    void setPixels(int width, int height, TextureFormat format, std::vector<std::uint8_t> pixels);
    /// True for images drawn by the GPU (render textures): no CPU pixels to upload.
    bool isRenderTarget() const { return renderTarget_; }

    /// Where a texture holds a block of opaque white (a font atlas does), the coordinates of
    /// its middle: a quad of plain colour can be drawn from it, in the same draw as the
    /// texture's own quads. Negative when it holds none (and again after a resize or new
    /// pixels; a copy starts without one).
    Vector2 whiteTexelUv{-1, -1};
    bool hasWhiteTexel() const { return whiteTexelUv.x >= 0; }

    // GPU side, owned by the renderer (0 = not uploaded).
    unsigned gpuHandle = 0;
    std::uint64_t gpuVersion = 0;

protected:
    struct RenderTargetTag {};
    /// A GPU-drawn image of this size: the CPU pixel store stays empty.
    Texture(int width, int height, std::string name, RenderTargetTag);

private:
    std::string name_;
    int width_;
    int height_;
    TextureFormat format_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 1;
    bool renderTarget_ = false;
};

using TexturePtr = std::shared_ptr<Texture>;

} // namespace engine
