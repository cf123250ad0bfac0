// The browser's frame loop: one call of `frame` per animation frame (requestAnimationFrame,
// so a hidden tab pauses the game), and the page's script is told when the loop has ended.
#include "engine/platform/FrameLoop.h"

#include <emscripten.h>

#include <utility>

namespace engine {

namespace {

struct Loop {
    std::function<bool()> frame;
    std::function<void()> ended;
    bool shown = false;
};

void onAnimationFrame(void* arg) {
    auto* loop = static_cast<Loop*>(arg);
    const double start = emscripten_get_now();
    const bool more = loop->frame();
    // The game's own share of the frame (its code and the GL calls it makes), summed for the
    // page's benchmark: the rest of an animation frame is the browser's.
    // clang-format off
    EM_ASM({
        Module.velqorFrameMs = (Module.velqorFrameMs || 0) + $0;
        Module.velqorFrames = (Module.velqorFrames || 0) + 1;
    }, emscripten_get_now() - start);
    // clang-format on
    if (!loop->shown) { // the page's load-to-first-frame time ends here
        loop->shown = true;
        // clang-format off
        EM_ASM({ if (Module.onFirstFrame) Module.onFirstFrame(); });
        // clang-format on
    }
    if (more)
        return;
    emscripten_cancel_main_loop();
    std::function<void()> ended = std::move(loop->ended);
    delete loop;
    if (ended)
        ended();
}

std::optional<ScreenSize>& resizeWanted() {
    static std::optional<ScreenSize> wanted;
    return wanted;
}

} // namespace

std::optional<ScreenSize> takeScreenResize() {
    std::optional<ScreenSize> wanted = resizeWanted();
    resizeWanted().reset();
    return wanted;
}

void runFrameLoop(std::function<bool()> frame, std::function<void()> ended) {
    auto* loop = new Loop{std::move(frame), std::move(ended)};
    // 0: the browser's own frame rate; true: this call does not return, so the stack of the
    // caller is left as it is while the page runs the loop.
    emscripten_set_main_loop_arg(&onAnimationFrame, loop, 0, true);
}

bool frameLoopOutlivesCaller() {
    return true;
}

bool displayAvailable() {
    return true;
}

void announceExit(int code) {
    // clang-format off
    EM_ASM({ if (Module.onGameExit) Module.onGameExit($0); }, code);
    // clang-format on
}

} // namespace engine

// The page's canvas has a new size (page.js, on a resize or a turn of the phone).
extern "C" EMSCRIPTEN_KEEPALIVE void velqorScreenResized(int width, int height) {
    if (width >= 16 && height >= 16 && width <= 8192 && height <= 8192)
        engine::resizeWanted() = engine::ScreenSize{width, height};
}
