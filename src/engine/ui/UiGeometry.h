// The placement of one user-interface rectangle on the screen: where its pivot lands, the
// screen vectors of its local x and y units (canvas scale, object scale and turn folded in)
// and its rectangle in local units around the pivot. Layout, drawing and hit tests share it.
#pragma once

#include "engine/render/ScreenDraw.h"
#include "engine/render/Sprite.h"

namespace engine {

struct UiGeometry {
    Vector2 origin;      // screen pixels of the pivot (origin bottom left)
    Vector2 axisX{1, 0}; // screen pixels per local unit along local x
    Vector2 axisY{0, 1}; // screen pixels per local unit along local y
    Rect local;          // the rectangle in local units, relative to the pivot

    /// A local point (relative to the pivot) in screen pixels.
    Vector2 toScreen(Vector2 p) const { return origin + axisX * p.x + axisY * p.y; }
    /// A screen point in local units; false when the axes are degenerate (zero scale).
    bool toLocal(Vector2 screen, Vector2& out) const;
    bool contains(Vector2 screen) const;
    /// Axis-aligned screen bounds of the rectangle.
    Rect screenBounds() const;
    /// Screen pixels per local unit (the canvas scale times the objects' scale).
    float scale() const { return axisY.magnitude(); }

    /// A quad covering `sub` (local units, relative to the pivot): turned with the object
    /// about the object's pivot, its texture coordinates mirrored when the object is.
    ScreenQuad quad(Rect sub, Rect uv = {0, 0, 1, 1}) const;
};

} // namespace engine
