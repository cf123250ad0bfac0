// The GL state the renderer works with, kept in one struct: each setter skips calls that would
// not change anything, and reset() puts the context back to the baseline (depth on, blending
// off, back faces culled, no scissor) so every pass starts from, and leaves, the same state.
#pragma once

#include <GLES3/gl3.h>

namespace engine {

struct GlState {
    GLuint program = 0;
    GLuint vao = 0;
    GLuint framebuffer = 0;
    GLuint textures[2] = {0, 0};
    GLuint samplers[2] = {0, 0};
    bool blend = false;
    bool depthTest = true;
    bool depthWrite = true;
    bool cull = true;
    bool scissor = false;
    GLint viewport[4] = {0, 0, 0, 0};
    GLint scissorBox[4] = {0, 0, 0, 0};

    void useProgram(GLuint p) {
        if (p != program)
            glUseProgram(program = p);
    }
    void bindVertexArray(GLuint v) {
        if (v != vao)
            glBindVertexArray(vao = v);
    }
    void bindFramebuffer(GLuint f) {
        if (f != framebuffer)
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer = f);
    }
    void bindTexture(int unit, GLuint texture, GLuint sampler) {
        if (texture != textures[unit]) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, textures[unit] = texture);
        }
        if (sampler != samplers[unit])
            glBindSampler(unit, samplers[unit] = sampler);
    }
    void setBlend(bool on) {
        if (on != blend) {
            (blend = on) ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        }
    }
    void setDepth(bool test, bool write) {
        if (test != depthTest)
            (depthTest = test) ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        if (write != depthWrite)
            glDepthMask((depthWrite = write) ? GL_TRUE : GL_FALSE);
    }
    void setCull(bool on) {
        if (on != cull)
            (cull = on) ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
    }
    void setViewport(GLint x, GLint y, GLint w, GLint h) {
        if (x != viewport[0] || y != viewport[1] || w != viewport[2] || h != viewport[3]) {
            viewport[0] = x, viewport[1] = y, viewport[2] = w, viewport[3] = h;
            glViewport(x, y, w, h);
        }
    }
    void setScissor(bool on, GLint x = 0, GLint y = 0, GLint w = 0, GLint h = 0) {
        if (on != scissor)
            (scissor = on) ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
        if (on && (x != scissorBox[0] || y != scissorBox[1] || w != scissorBox[2] ||
                   h != scissorBox[3])) {
            scissorBox[0] = x, scissorBox[1] = y, scissorBox[2] = w, scissorBox[3] = h;
            glScissor(x, y, w, h);
        }
    }

    /// Applies the baseline to GL and forgets cached bindings.
    void reset() {
        glUseProgram(program = 0);
        glBindVertexArray(vao = 0);
        for (int unit = 1; unit >= 0; --unit) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, textures[unit] = 0);
            glBindSampler(unit, samplers[unit] = 0);
        }
        glDisable(GL_BLEND);
        blend = false;
        // Straight alpha for colour; alpha itself accumulates coverage, so a render texture
        // shown later through the UI keeps sensible transparency.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        depthTest = depthWrite = true;
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Triangles are clockwise seen from the front; the projection keeps the world's
        // left-handedness, so front faces stay clockwise on screen.
        glFrontFace(GL_CW);
        cull = true;
        glDisable(GL_SCISSOR_TEST);
        scissor = false;
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
};

} // namespace engine
