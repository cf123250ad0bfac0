// Moves its own object along a BezierSpline: one pass from progress 0 to 1 takes `duration`
// seconds; at the end it stops (Once), starts again (Loop, switching itself off after each
// pass when isStop is set) or turns back (PingPong). The world-space path point is written
// into the object's local position, so a walking object has no parent that moves it.
#pragma once

#include "engine/core/Component.h"

namespace game {

class BezierSpline;

enum class SplineWalkerMode { Once = 0, Loop = 1, PingPong = 2 };

class SplineWalker : public engine::Component {
    VQ_COMPONENT(SplineWalker)
public:
    engine::Ref<BezierSpline> spline;
    float duration = 1;
    bool lookForward = false;
    bool isStop = false;
    SplineWalkerMode mode = SplineWalkerMode::Once;
    float progress = 0;
    bool goingForward = true;

    void onUpdate() override;
    void describe(engine::FieldList& f) override;
};

} // namespace game
