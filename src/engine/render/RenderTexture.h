// Render textures: an image that cameras draw into (GPU colour + depth). It is a Texture, so
// UI images and materials show it like any other; its pixels live on the GPU and are read
// back into a CPU texture with readPixels. Without a GPU (null mode) it holds the colour the
// last camera cleared it to.
#pragma once

#include "engine/render/Texture.h"

#include <memory>
#include <string>

namespace engine {

class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, std::string name = {});
    ~RenderTexture() override;
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    /// Copies the image into `out` (resized to this size when it differs; rows bottom first;
    /// RGB24 targets drop alpha) and marks `out` changed.
    void readPixels(Texture& out) const;
    /// A new RGBA32 texture with the current image.
    std::shared_ptr<Texture> toTexture() const;

    /// Colour of the image when there is no GPU (null mode), set by cameras clearing it.
    Color cpuColor = Color::clear();
    /// Mip levels are made after each camera's render into it, and materials read them: for
    /// a picture rendered now and then and seen small or at a slant (a portal's view), which
    /// then reads filtered texels instead of aliasing. Set it before the first render.
    bool mipmaps = false;

    // GPU side, owned by the renderer (colour texture is the Texture's gpuHandle).
    unsigned gpuFramebuffer = 0;
    unsigned gpuDepth = 0;
    bool gpuMips = false; // the colour texture has its mip levels
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

} // namespace engine
