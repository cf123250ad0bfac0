// The app's frame loop, as the platform runs it. On the desktop it is a plain loop; in the
// browser a page must never block, so each frame is one of the browser's animation frames
// and the call that starts the loop does not come back (the page goes on calling `frame`).
#pragma once

#include <functional>
#include <optional>

namespace engine {

/// Calls `frame` once a frame until it returns false, then calls `ended` once. On the
/// desktop this returns after `ended`; in the browser it never returns to its caller, so
/// whatever the caller has to do after the loop belongs in `ended`, and what `frame` uses
/// must outlive the caller's stack (keep it on the heap).
void runFrameLoop(std::function<bool()> frame, std::function<void()> ended);

/// True where runFrameLoop never returns (the browser).
bool frameLoopOutlivesCaller();

/// Whether a screen to draw on exists: a desktop with a display (X11 or Wayland), or the
/// browser's page, which always has its canvas.
bool displayAvailable();

/// A screen size to change to, once, when the platform's screen changed since the last call
/// (the browser's page resized or turned, in device pixels, capped as the page caps them);
/// the desktop's window keeps its size.
struct ScreenSize {
    int width = 0;
    int height = 0;
};
std::optional<ScreenSize> takeScreenResize();

/// Tells the platform how the run ended: the desktop's process returns it from main; the
/// browser's page hears of it (the page's Module.onGameExit(code), for tests).
void announceExit(int code);

} // namespace engine
