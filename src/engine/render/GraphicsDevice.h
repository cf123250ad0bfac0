// Graphics devices: where the GL ES 3.0 context comes from. One file per backend, so a new
// platform is one new file: DeviceWindow.cpp (SDL2 window, also the browser's canvas) and
// desktop/DeviceHeadless.cpp (EGL on Mesa, surfaceless with a pbuffer fallback; the browser
// has none). Both draw into the renderer's screen framebuffer object; the window device
// copies it to the window when presenting.
#pragma once

#include <memory>
#include <string>

namespace engine {

enum class RenderMode { Windowed, Headless, Null };

class GraphicsDevice {
public:
    virtual ~GraphicsDevice() = default;
    /// Short description for the log ("EGL surfaceless: llvmpipe ...").
    virtual std::string describe() const = 0;
    /// Shows the finished frame held in `screenFbo` (windowed); headless does nothing.
    virtual void present(unsigned screenFbo, int width, int height) = 0;
    /// The SDL window (windowed), nullptr otherwise.
    virtual void* nativeWindow() const { return nullptr; }
    /// The screen is now this size: a window (the browser's canvas) takes it too.
    virtual void resize(int /*width*/, int /*height*/) {}
};

/// An SDL2 window with a GL ES 3.0 context; nullptr and `error` when it cannot be made.
std::unique_ptr<GraphicsDevice> createWindowDevice(int width, int height, const std::string& title,
                                                   std::string& error);
/// A GL ES 3.0 context without a display; nullptr and `error` when EGL gives none.
std::unique_ptr<GraphicsDevice> createHeadlessDevice(std::string& error);

} // namespace engine
