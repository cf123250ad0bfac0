/*
 * Collects screen-space quads as vertices on the CPU and sends them to GL as indexed triangles,
 * one draw call for each run of quads that can share a texture and a clip. begin() sets the GL
 * state and empties the batch, drawQuad() adds four vertices after flushing a batch the quad
 * cannot join, and end() flushes the rest and sets the state again. The calls must come in that
 * order, since the backend pointer is held only between begin() and end().
 */
#include "engine/render/detail/GlScreenDraw.h"

#include "engine/render/GpuRelease.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
std::uint8_t byteOf(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
} // namespace

GlScreenDraw::~GlScreenDraw() {
    // begin() makes the three objects together, so a non-zero vao_ stands for all of them.
    if (vao_)
        gpu::releaseMesh(vao_, vbo_, ibo_);
}

void GlScreenDraw::begin(GlBackend& gl, int width, int height) {
    gl_ = &gl;
    width_ = width;
    height_ = height;
    batches_ = 0;
    vertices_.clear();
    texture_ = nullptr;
    clip_ = {};
    // Made on the first begin() and kept. The vertex array records the attribute layout and the
    // index buffer binding, so flush() only has to bind it again.
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
        gl.state.bindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        const GLsizei stride = sizeof(Vertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, u)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, r)));
    }
    gl.state.setViewport(0, 0, width, height);
    gl.state.setDepth(false, false);
    gl.state.setCull(false);
    gl.state.setBlend(true);
    gl.state.useProgram(gl.overlay.id);
    glUniform2f(gl.overlay.screen, static_cast<float>(width), static_cast<float>(height));
}

void GlScreenDraw::drawQuad(const ScreenQuad& q) {
    if (!gl_ || q.rect.width == 0 || q.rect.height == 0 || q.color.a <= 0)
        return;
    // A clip width of 0 or less means no clipping, so the height counts only when the width is
    // positive.
    if (q.clip.width > 0 && (q.clip.height <= 0 || q.clip.x >= width_ || q.clip.y >= height_))
        return;
    // A plain quad joins a batch whose texture has a white texel, drawn from that texel; a
    // batch of plain quads so far takes on such a texture when one of its quads comes.
    Texture* texture = q.texture.get();
    Rect uv = q.uv;
    const bool sameClip = q.clip == clip_;
    const bool joinable = sameClip && !vertices_.empty();
    if (joinable && !texture && texture_ && texture_->hasWhiteTexel()) {
        texture = texture_;
        // With no width or height, all four corners get the same uv and the quad shows its plain
        // colour.
        uv = {texture->whiteTexelUv.x, texture->whiteTexelUv.y, 0, 0};
    } else if (joinable && texture && !texture_ && texture->hasWhiteTexel()) {
        // The queued plain vertices must point at the white texel before the batch takes the
        // texture, or they would sample it at their old uvs.
        for (Vertex& v : vertices_) {
            v.u = texture->whiteTexelUv.x;
            v.v = texture->whiteTexelUv.y;
        }
        texture_ = texture;
    }
    // Has to precede the two assignments below, because flush() draws the old batch with texture_
    // and clip_. The batch holds a raw texture pointer, so the texture must outlive it.
    if (!vertices_.empty() && (texture != texture_ || !sameClip))
        flush();
    texture_ = texture;
    clip_ = q.clip;

    // Corners bottom-left, bottom-right, top-right, top-left, turned about the pivot.
    const float px = q.rect.x + q.pivot.x * q.rect.width, py = q.rect.y + q.pivot.y * q.rect.height;
    const float rad = q.rotationDeg * kDeg2Rad, c = std::cos(rad), s = std::sin(rad);
    const float xs[4] = {q.rect.x, q.rect.x + q.rect.width, q.rect.x + q.rect.width, q.rect.x};
    const float ys[4] = {q.rect.y, q.rect.y, q.rect.y + q.rect.height, q.rect.y + q.rect.height};
    const float us[4] = {uv.x, uv.x + uv.width, uv.x + uv.width, uv.x};
    const float vs[4] = {uv.y, uv.y, uv.y + uv.height, uv.y + uv.height};
    const std::uint8_t r = byteOf(q.color.r), g = byteOf(q.color.g), b = byteOf(q.color.b),
                       a = byteOf(q.color.a);
    for (int i = 0; i < 4; ++i) {
        float x = xs[i], y = ys[i];
        if (q.rotationDeg != 0) {
            const float dx = x - px, dy = y - py;
            // At 90 degrees an offset of (10, 0) from the pivot becomes (0, 10).
            x = px + dx * c - dy * s;
            y = py + dx * s + dy * c;
        }
        vertices_.push_back({x, y, us[i], vs[i], r, g, b, a});
    }
}

void GlScreenDraw::flush() {
    if (vertices_.empty())
        return;
    GlState& st = gl_->state;
    const std::size_t quads = vertices_.size() / 4;
    st.bindVertexArray(vao_);
    // The index pattern is the same for any batch, so it is rebuilt only on growth: 300 quads make
    // room for 600, 10 quads for 256.
    if (quads > quadCapacity_) {
        quadCapacity_ = std::max<std::size_t>(quads * 2, 256);
        indices_.resize(quadCapacity_ * 6);
        for (std::size_t i = 0; i < quadCapacity_; ++i) {
            const std::uint32_t v = static_cast<std::uint32_t>(i * 4);
            // Two triangles share the diagonal; quad 1 gives 4, 5, 6 and 4, 6, 7.
            const std::uint32_t idx[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
            std::copy(idx, idx + 6, indices_.begin() + static_cast<std::ptrdiff_t>(i * 6));
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint32_t)),
                     indices_.data(), GL_STATIC_DRAW);
    }
    const std::size_t bytes = vertices_.size() * sizeof(Vertex);
    // The vertex array does not store this binding, so the upload needs it set here.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (bytes > vboBytes_) {
        vboBytes_ = std::max<std::size_t>(bytes * 2, 4096);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());

    if (clip_.width > 0) {
        // Rounds outward so that partly covered pixels stay visible: x 10.5 with width 5 gives 10
        // to 16.
        const int x0 = static_cast<int>(std::floor(clip_.x)),
                  y0 = static_cast<int>(std::floor(clip_.y));
        const int x1 = static_cast<int>(std::ceil(clip_.x + clip_.width));
        const int y1 = static_cast<int>(std::ceil(clip_.y + clip_.height));
        st.setScissor(true, x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    } else {
        st.setScissor(false);
    }
    st.bindTexture(0, gl_->texture(texture_), gl_->sampler(texture_, false));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    ++batches_;
    vertices_.clear();
}

void GlScreenDraw::end() {
    if (gl_) {
        flush();
        // The last batch's clip would otherwise cut whatever is drawn next.
        gl_->state.setScissor(false);
        gl_->state.setBlend(false);
        gl_->state.setDepth(true, true);
        gl_->state.setCull(true);
    }
    gl_ = nullptr;
}

} // namespace engine
