/*
 * Runs the frames in a plain blocking loop on the caller's stack; the screen never reports a
 * resize and the exit code is ignored here.
 */
#include "engine/platform/FrameLoop.h"

#include <cstdlib>

namespace engine {

void runFrameLoop(std::function<bool()> frame, std::function<void()> ended) {
    while (frame()) {
    }
    if (ended)
        ended();
}

bool frameLoopOutlivesCaller() {
    return false;
}

bool displayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    // A variable set to empty text counts as no display.
    return (x && *x) || (w && *w);
}

std::optional<ScreenSize> takeScreenResize() {
    return std::nullopt;
}

void announceExit(int) {}

} // namespace engine
