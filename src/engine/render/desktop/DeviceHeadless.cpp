// Headless device: a GL ES 3.0 context from EGL on Mesa with no display at all. It first asks
// for the surfaceless platform (no framebuffer; the renderer draws into its own framebuffer
// object) and falls back to the default display with a small pbuffer surface.
#include "engine/render/GraphicsDevice.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

namespace engine {

namespace {

class HeadlessDevice final : public GraphicsDevice {
public:
    HeadlessDevice(EGLDisplay display, EGLContext context, EGLSurface surface, std::string how)
        : display_(display), context_(context), surface_(surface), how_(std::move(how)) {}
    ~HeadlessDevice() override {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (surface_ != EGL_NO_SURFACE)
            eglDestroySurface(display_, surface_);
        eglDestroyContext(display_, context_);
        // The display stays initialised for the rest of the process (the next device gets the
        // same one): terminating it unloads Mesa's driver, which the next device would load
        // again, and the driver leaks a few blocks on the way out that no report could name.
    }
    std::string describe() const override {
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        return how_ + ": " + (renderer ? renderer : "?") + ", " + (version ? version : "?");
    }
    void present(unsigned, int, int) override {}

private:
    EGLDisplay display_;
    EGLContext context_;
    EGLSurface surface_;
    std::string how_;
};

const EGLint kContextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                  EGL_NONE};

std::unique_ptr<GraphicsDevice> trySurfaceless(std::string& error) {
    EGLDisplay display =
        eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        error = "no surfaceless EGL display";
        return nullptr;
    }
    const char* ext = eglQueryString(display, EGL_EXTENSIONS);
    std::string extensions = ext ? ext : "";
    if (extensions.find("EGL_KHR_surfaceless_context") == std::string::npos ||
        extensions.find("EGL_KHR_no_config_context") == std::string::npos) {
        eglTerminate(display);
        error = "surfaceless EGL display lacks configless or surfaceless contexts";
        return nullptr;
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    EGLContext context =
        eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, kContextAttribs);
    if (context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        if (context != EGL_NO_CONTEXT)
            eglDestroyContext(display, context);
        eglTerminate(display);
        error = "surfaceless EGL context refused";
        return nullptr;
    }
    return std::make_unique<HeadlessDevice>(display, context, EGL_NO_SURFACE, "EGL surfaceless");
}

std::unique_ptr<GraphicsDevice> tryPbuffer(std::string& error) {
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        error += "; no default EGL display";
        return nullptr;
    }
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                    EGL_PBUFFER_BIT,
                                    EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_ES3_BIT,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_NONE};
    EGLConfig config;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) {
        eglTerminate(display);
        error += "; no pbuffer EGL config";
        return nullptr;
    }
    const EGLint surfaceAttribs[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttribs);
    eglBindAPI(EGL_OPENGL_ES_API);
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, kContextAttribs);
    if (surface == EGL_NO_SURFACE || context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(display, surface, surface, context)) {
        if (context != EGL_NO_CONTEXT)
            eglDestroyContext(display, context);
        if (surface != EGL_NO_SURFACE)
            eglDestroySurface(display, surface);
        eglTerminate(display);
        error += "; pbuffer EGL context refused";
        return nullptr;
    }
    return std::make_unique<HeadlessDevice>(display, context, surface, "EGL pbuffer");
}

} // namespace

std::unique_ptr<GraphicsDevice> createHeadlessDevice(std::string& error) {
    if (auto d = trySurfaceless(error))
        return d;
    return tryPbuffer(error);
}

} // namespace engine
