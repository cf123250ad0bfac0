/*
 * Converts between screen pixels and a rectangle's local units by treating the two axes as a 2x2
 * matrix about the origin, and turns a local rectangle into a quad with a scale, angle and pivot.
 */
#include "engine/ui/UiGeometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool UiGeometry::toLocal(Vector2 s, Vector2& out) const {
    // The determinant nears zero when an axis has collapsed and no inverse exists. With axes (2,0)
    // and (0,2), an offset of (6,4) gives (12/4, 8/4) = (3,2).
    float det = axisX.x * axisY.y - axisY.x * axisX.y;
    if (std::abs(det) < 1e-12f)
        return false;
    Vector2 d = s - origin;
    out = {(d.x * axisY.y - axisY.x * d.y) / det, (axisX.x * d.y - d.x * axisX.y) / det};
    return true;
}

bool UiGeometry::contains(Vector2 s) const {
    Vector2 p;
    return toLocal(s, p) && local.contains(p);
}

Rect UiGeometry::screenBounds() const {
    Vector2 c[4] = {toScreen({local.x, local.y}), toScreen({local.x + local.width, local.y}),
                    toScreen({local.x, local.y + local.height}),
                    toScreen({local.x + local.width, local.y + local.height})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

ScreenQuad UiGeometry::quad(Rect sub, Rect uv) const {
    ScreenQuad q;
    float sx = axisX.magnitude(), sy = axisY.magnitude();
    float det = axisX.x * axisY.y - axisY.x * axisX.y;
    Vector2 dirX = axisX;
    if (det < 0) {
        // Mirrored on x: draw the unmirrored quad with flipped texture coordinates.
        dirX = axisX * -1.0f;
        uv = {uv.x + uv.width, uv.y, -uv.width, uv.height};
        // With dirX reversed, sub is negated to cover the same pixels: x 10, width 30 becomes -40
        // to -10.
        sub = {-sub.x - sub.width, sub.y, sub.width, sub.height};
    }
    float angle = std::atan2(dirX.y, dirX.x) * kRad2Deg;
    // The unturned quad, placed so the object's pivot stays where it is.
    q.rect = {origin.x + sub.x * sx, origin.y + sub.y * sy, sub.width * sx, sub.height * sy};
    q.uv = uv;
    if (std::abs(angle) > 1e-4f) {
        q.rotationDeg = angle;
        // The object's pivot as a fraction of sub: x -50, width 200 gives 0.25. A zero side cannot
        // be divided by, so it takes the middle.
        q.pivot = {sub.width != 0 ? -sub.x / sub.width : 0.5f,
                   sub.height != 0 ? -sub.y / sub.height : 0.5f};
    }
    return q;
}

} // namespace engine
