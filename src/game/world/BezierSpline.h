// A path of cubic Bezier segments in its object's local space: 3n + 1 control points for n
// segments, neighbouring segments sharing their end point. Evaluated in world space for t
// from 0 (start) to 1 (end). The modes and the loop flag are kept for editing the path; the
// game only evaluates it.
#pragma once

#include "engine/core/Component.h"

#include <vector>

namespace game {

enum class BezierControlPointMode { Free = 0, Aligned = 1, Mirrored = 2 };

class BezierSpline : public engine::Component {
    VQ_COMPONENT(BezierSpline)
public:
    std::vector<engine::Vector3> points;
    std::vector<BezierControlPointMode> modes;
    bool loop = false;

    /// (points - 1) / 3 in whole numbers.
    int CurveCount() const;
    engine::Vector3 GetPoint(float t) const;
    /// The derivative at t, turned and scaled into world space (not moved).
    engine::Vector3 GetVelocity(float t) const;
    engine::Vector3 GetDirection(float t) const;

    void describe(engine::FieldList& f) override;

private:
    /// The first control point of the segment t falls in; t becomes the segment's own 0..1.
    /// -1 when the path has fewer than 4 points.
    int segmentAt(float& t) const;
};

} // namespace game
