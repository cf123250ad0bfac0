// Screen-space quads on GL: overlays (UI, ads) and lens flares. Quads are gathered into one
// vertex stream and drawn in batches that share a texture and a clip rectangle, with alpha
// blending; buffers keep their size between frames, so a steady frame allocates nothing.
#pragma once

#include "engine/render/ScreenDraw.h"
#include "engine/render/detail/GlBackend.h"

#include <cstdint>
#include <vector>

namespace engine {

class GlScreenDraw final : public ScreenDraw {
public:
    ~GlScreenDraw() override;
    /// Starts drawing into the currently bound framebuffer of this size.
    void begin(GlBackend& gl, int width, int height);
    void drawQuad(const ScreenQuad& quad) override;
    /// Draws what is left and restores the baseline state.
    void end();
    int width() const override { return width_; }
    int height() const override { return height_; }
    /// Batches (draw calls) issued since begin; for tests and benchmarks.
    int batchCount() const { return batches_; }

private:
    struct Vertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
    };
    void flush();

    GlBackend* gl_ = nullptr;
    int width_ = 0, height_ = 0;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    std::size_t vboBytes_ = 0, quadCapacity_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    Texture* texture_ = nullptr;
    Rect clip_{};
    int batches_ = 0;
};

/// Keeps the size only (null mode): overlays still run their drawing code.
class NullScreenDraw final : public ScreenDraw {
public:
    void drawQuad(const ScreenQuad&) override { ++quads; }
    int width() const override { return w; }
    int height() const override { return h; }
    int w = 0, h = 0;
    long quads = 0;
};

} // namespace engine
