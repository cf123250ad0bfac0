// The GL pass that applies a ScreenLook: the framebuffer's colour is copied into a scratch
// texture of its size, then drawn back over the whole framebuffer through the grading shader.
// The scratch texture is kept between frames (remade when the size changes). Internal to
// engine/render.
#pragma once

#include "engine/render/ScreenLook.h"
#include "engine/render/detail/GlBackend.h"

namespace engine {

class ScreenLookPass {
public:
    ~ScreenLookPass();
    /// Grades the colour of `fbo` (`width` x `height`) in place; false (logged once) when the
    /// pass cannot be made, leaving the picture as it was.
    bool apply(GlBackend& gl, GLuint fbo, int width, int height, const ScreenLook& look);

private:
    bool ready(GlBackend& gl, int width, int height);

    GLuint program_ = 0, vao_ = 0;
    GLint uImage_ = -1, uMix_ = -1, uLift_ = -1, uVignette_ = -1, uGrain_ = -1;
    GLuint scratchFbo_ = 0, scratchColor_ = 0, scratchDepth_ = 0;
    int width_ = 0, height_ = 0;
    bool failed_ = false;
};

} // namespace engine
