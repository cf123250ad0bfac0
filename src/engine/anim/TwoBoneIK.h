// Analytic two-bone IK (upper arm/leg, lower arm/leg, hand/foot) and the aim rotation used
// by look-at. Both work on world placements and turn the bones in place.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

#include <optional>

namespace engine::ik {

struct TwoBoneTarget {
    Vector3 position;
    /// 0 leaves the chain as it is; 1 reaches for `position` fully.
    float weight = 1;
    /// Pole: the middle joint bends towards this world point. Without it the chain keeps the
    /// bend plane it already has.
    std::optional<Vector3> hint;
    /// Bend direction when the chain is straight and no hint is given.
    Vector3 straightBend = Vector3::forward();
};

/// Turns `upper` and `lower` so that `end` lands on the target. A target out of reach leaves
/// the chain straight and pointing at it; one too close folds the chain as far as it goes.
void solveTwoBone(Transform& upper, Transform& lower, Transform& end, const TwoBoneTarget& target);

/// Turns `bone` so that its `localAim` axis points at `worldTarget`, by `weight` (0..1) of
/// the way and by at most `maxDegrees`.
void aimAt(Transform& bone, Vector3 localAim, Vector3 worldTarget, float weight, float maxDegrees);

} // namespace engine::ik
