/*
 * Owns a render target's GPU objects and reads its picture back into ordinary textures. Without a
 * backend or framebuffer, reading yields the stored clear colour instead.
 */
#include "engine/render/RenderTexture.h"

#include "engine/render/GpuRelease.h"
#include "engine/render/detail/GlBackend.h"

namespace engine {

RenderTexture::RenderTexture(int width, int height, std::string name)
    : Texture(width, height, std::move(name), RenderTargetTag{}) {}

RenderTexture::~RenderTexture() {
    if (gpuFramebuffer || gpuHandle || gpuDepth)
        gpu::releaseFramebuffer(gpuFramebuffer, gpuHandle, gpuDepth);
    // The base class destructor runs next and must not find a handle that was already released.
    gpuHandle = 0;
}

void RenderTexture::readPixels(Texture& out) const {
    GlBackend* gl = GlBackend::instance();
    if (gl && gpuFramebuffer) {
        gl->readPixels(gpuFramebuffer, width(), height(), out);
        return;
    }
    // Never drawn by a GPU: the image is the colour it was last cleared to.
    if (out.width() != width() || out.height() != height())
        out.resize(width(), height(), out.format());
    out.fill(cpuColor);
    out.apply();
}

// The result is a snapshot: later drawing into the target does not change it.
std::shared_ptr<Texture> RenderTexture::toTexture() const {
    auto t = std::make_shared<Texture>(width(), height(), TextureFormat::RGBA32, name());
    readPixels(*t);
    return t;
}

} // namespace engine
