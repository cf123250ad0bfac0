// Screen-point helpers for rectangles. Screen-space overlay canvases need no camera
// (pass nullptr); the camera parameter is there for the game's calls that name one.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class Camera;
class RectTransform;

struct ScreenRects {
    /// The screen point (pixels, origin bottom left) lies inside the rectangle.
    static bool containsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                    const Camera* camera = nullptr);
    /// The screen point in the rectangle's local units (relative to its pivot); false when
    /// the rectangle is scaled to nothing.
    static bool screenPointToLocal(const RectTransform& rect, Vector2 screenPoint,
                                   const Camera* camera, Vector2& localPoint);
};

} // namespace engine
