/*
 * Evaluates a chain of cubic curves at a position given for the whole path. segmentAt turns that t
 * into a first control point and a t within the segment; GetPoint and GetVelocity apply the cubic
 * formulas to four local points and bring the result into world space, and GetDirection keeps only
 * the velocity's direction.
 */
#include "game/world/BezierSpline.h"

#include "engine/core/Transform.h"

#include <algorithm>

namespace game {

using namespace engine;

namespace {

Vector3 bezierPoint(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1 - t;
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

Vector3 bezierDerivative(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1 - t;
    // At t = 0 this is 3 * (p1 - p0), so a curve sets off towards its second control point.
    return (p1 - p0) * (3 * u * u) + (p2 - p1) * (6 * u * t) + (p3 - p2) * (3 * t * t);
}

} // namespace

int BezierSpline::CurveCount() const {
    return points.empty() ? 0 : static_cast<int>((points.size() - 1) / 3);
}

int BezierSpline::segmentAt(float& t) const {
    if (points.size() < 4)
        return -1;
    // The end is handled apart: with 7 points, t = 1 would otherwise pick segment 2 at index 6,
    // with no three points after it. This returns index 3 and t = 1.
    if (t >= 1) {
        t = 1;
        return static_cast<int>(points.size()) - 4;
    }
    // With 7 points, t = 0.75 gives s = 1.5: segment 1, index 3, own t 0.5.
    const float s = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(CurveCount());
    const int segment = static_cast<int>(s);
    t = s - static_cast<float>(segment);
    return 3 * segment;
}

Vector3 BezierSpline::GetPoint(float t) const {
    const int i = segmentAt(t);
    if (i < 0) // no whole segment: the path is its first point, or its object
        return points.empty() ? transform().position() : transform().transformPoint(points[0]);
    const auto k = static_cast<std::size_t>(i);
    return transform().transformPoint(
        bezierPoint(points[k], points[k + 1], points[k + 2], points[k + 3], t));
}

Vector3 BezierSpline::GetVelocity(float t) const {
    const int i = segmentAt(t);
    if (i < 0)
        return Vector3::zero();
    const auto k = static_cast<std::size_t>(i);
    // transformPoint also adds the object's position, which is taken off again.
    return transform().transformPoint(
               bezierDerivative(points[k], points[k + 1], points[k + 2], points[k + 3], t)) -
           transform().position();
}

Vector3 BezierSpline::GetDirection(float t) const {
    return GetVelocity(t).normalized();
}

void BezierSpline::describe(FieldList& f) {
    f.addComputed("points", FieldKind::List, [this] {
        std::string s = "[";
        for (std::size_t i = 0; i < points.size(); ++i)
            s += (i ? "," : "") + json::vec(points[i]);
        return s + "]";
    });
    f.addComputed("modes", FieldKind::List, [this] {
        std::string s = "[";
        for (std::size_t i = 0; i < modes.size(); ++i)
            s += (i ? "," : "") + std::to_string(static_cast<int>(modes[i]));
        return s + "]";
    });
    f.add("loop", loop);
}

} // namespace game
