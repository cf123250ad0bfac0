/*
 * Applies a ScreenLook by copying the target's colour into a scratch texture and drawing it back
 * through a shader with one full-screen triangle. The copy is needed because a shader must not
 * sample the image it is drawing into. Program and scratch are made on first use and kept, and the
 * renderer shares one pass between the screen and its render textures.
 */
#include "engine/render/detail/ScreenLookPass.h"

#include "engine/core/Log.h"
#include "engine/render/GpuRelease.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// One triangle that covers the screen; its texture coordinates run 0..1 over the screen.
const char* kVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The vignette term is 0 in the middle and 1 in a corner: there d is (0.5, 0.5), dot(d, d) is 0.5,
// and twice that is 1. The middle of an edge gets half. Alpha is written as 1, so a graded render
// texture ends up opaque.
const char* kFragment = R"(
precision mediump float;
uniform sampler2D uImage;
uniform mat3 uMix;
uniform vec3 uLift;
uniform float uVignette;
uniform float uGrain;
in vec2 vUv;
out vec4 fragColor;
void main() {
    vec3 c = uMix * texture(uImage, vUv).rgb + uLift;
    vec2 d = vUv - 0.5;
    c *= 1.0 - uVignette * 2.0 * dot(d, d);
    if (uGrain > 0.0) {
        float n = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453);
        c += (n - 0.5) * uGrain;
    }
    fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

} // namespace

ScreenLookPass::~ScreenLookPass() {
    if (scratchFbo_ || scratchColor_ || scratchDepth_)
        gpu::releaseFramebuffer(scratchFbo_, scratchColor_, scratchDepth_);
    // These are direct GL calls, so they are made only while a backend exists.
    if (GlBackend::instance()) {
        if (program_)
            glDeleteProgram(program_);
        if (vao_)
            glDeleteVertexArrays(1, &vao_);
    }
}

// A failure is remembered in failed_, so it is logged once and later calls leave the image as it
// is.
bool ScreenLookPass::ready(GlBackend& gl, int width, int height) {
    if (failed_)
        return false;
    if (!program_) {
        std::string error;
        program_ = GlBackend::linkProgram(kVertex, kFragment, error);
        if (!program_) {
            log::error("Screen look: " + error);
            failed_ = true;
            return false;
        }
        uImage_ = glGetUniformLocation(program_, "uImage");
        uMix_ = glGetUniformLocation(program_, "uMix");
        uLift_ = glGetUniformLocation(program_, "uLift");
        uVignette_ = glGetUniformLocation(program_, "uVignette");
        uGrain_ = glGetUniformLocation(program_, "uGrain");
        glGenVertexArrays(1, &vao_);
    }
    // The scratch must match the target exactly, since the blit is one to one and vUv spans the
    // whole texture. Alternating between targets of different sizes therefore remakes it each
    // time.
    if (width != width_ || height != height_) {
        if (scratchFbo_)
            gpu::releaseFramebuffer(scratchFbo_, scratchColor_, scratchDepth_);
        scratchFbo_ = scratchColor_ = scratchDepth_ = 0;
        if (!gl.createTarget(width, height, scratchFbo_, scratchColor_, scratchDepth_)) {
            log::error("Screen look: no scratch image of " + std::to_string(width) + "x" +
                       std::to_string(height));
            failed_ = true;
            return false;
        }
        width_ = width;
        height_ = height;
    }
    return true;
}

bool ScreenLookPass::apply(GlBackend& gl, GLuint fbo, int width, int height,
                           const ScreenLook& look) {
    if (!ready(gl, width, height))
        return false;
    GlState& st = gl.state;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scratchFbo_);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // The raw binds above bypass gl.state, whose record may still name fbo; passing through 0
    // keeps the next bind from looking like a repeat.
    st.bindFramebuffer(0);
    st.bindFramebuffer(fbo);
    st.setViewport(0, 0, width, height);
    st.setScissor(false);
    st.setDepth(false, false);
    st.setCull(false);
    st.setBlend(false);
    st.useProgram(program_);
    st.bindVertexArray(vao_);
    st.bindTexture(0, scratchColor_, 0); // the scratch texture filters linearly, no mipmaps
    glUniform1i(uImage_, 0);
    // GL_TRUE transposes the rows of mix into GL's column order, so mix[0] to mix[2] weigh the
    // input's r, g and b for the output's red.
    glUniformMatrix3fv(uMix_, 1, GL_TRUE, look.mix.data());
    glUniform3f(uLift_, look.lift.x, look.lift.y, look.lift.z);
    glUniform1f(uVignette_, look.vignette);
    glUniform1f(uGrain_, look.grain);
    // No vertex buffer is read: ids 0, 1 and 2 give the clip positions (-1, -1), (3, -1) and (-1,
    // 3), which cover the screen.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    return true;
}

// --- the renderer's side ----------------------------------------------------------------

void Renderer::applyScreenLook() {
    if (!lookPass_)
        lookPass_ = std::make_unique<ScreenLookPass>();
    // Needs gl_ and look_ to be set, as both are dereferenced here.
    lookPass_->apply(*gl_, screenFbo_, width_, height_, *look_);
}

void Renderer::applyLook(RenderTexture& target, const ScreenLook& look) {
    if (!gl_)
        return;
    gl_->ensureRenderTarget(target);
    if (!target.gpuFramebuffer)
        return;
    if (!lookPass_)
        lookPass_ = std::make_unique<ScreenLookPass>();
    lookPass_->apply(*gl_, target.gpuFramebuffer, target.width(), target.height(), look);
    // The pass leaves the target's framebuffer bound, so later drawing needs the screen's back.
    gl_->state.bindFramebuffer(screenFbo_);
}

} // namespace engine
