// Window device: an SDL2 window with a GL ES 3.0 context. The renderer draws the frame into
// its screen framebuffer object; presenting copies that to the window and swaps.
#include "engine/render/GraphicsDevice.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

namespace engine {

namespace {

class WindowDevice final : public GraphicsDevice {
public:
    // Takes ownership of both handles; the destructor frees them.
    WindowDevice(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}
    ~WindowDevice() override {
        // Reverse order of creation: the context goes before its window, and the video subsystem
        // last, matching the SDL_InitSubSystem in createWindowDevice().
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    std::string describe() const override {
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        return std::string("SDL window (") + SDL_GetCurrentVideoDriver() +
               "): " + (renderer ? renderer : "?") + ", " + (version ? version : "?");
    }
    void present(unsigned screenFbo, int width, int height) override {
        int w = width, h = height;
        // The window's size in real pixels, which on a high-density display or after a resize can
        // differ from the frame's; the blit then stretches the frame to fit, with linear
        // filtering.
        SDL_GL_GetDrawableSize(window_, &w, &h);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, screenFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        // Puts the screen framebuffer back for reading and drawing, so drawing after the swap does
        // not land in the window's own buffer.
        glBindFramebuffer(GL_FRAMEBUFFER, screenFbo);
        SDL_GL_SwapWindow(window_);
    }
    void* nativeWindow() const override { return window_; }
    void resize(int width, int height) override { SDL_SetWindowSize(window_, width, height); }

private:
    SDL_Window* window_;
    SDL_GLContext context_;
};

} // namespace

// Each failure undoes the steps before it, fills `error` and returns null, so a caller can try
// again or fall back.
std::unique_ptr<GraphicsDevice> createWindowDevice(int width, int height, const std::string& title,
                                                   std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                         height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window) {
        error = std::string("SDL window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("GL ES 3.0 context: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_MakeCurrent(window, context);
    // Asks for swaps that wait for the display's refresh. A driver may refuse; the result is not
    // checked, and drawing works either way.
    SDL_GL_SetSwapInterval(1);
    return std::make_unique<WindowDevice>(window, context);
}

} // namespace engine
