// A bird's flight and rest: while its walker flies the path the animator flies, glides from
// progress 0.91 and lands from 0.97; once the walker switches itself off at the end of a
// pass the bird sits at its perch (where it was created), idles for againFlyingTime seconds
// and takes off on the path again.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Animator;
}

namespace game {

class SplineWalker;
class BezierSpline;

class BirdsAnims : public engine::Component {
    VQ_COMPONENT(BirdsAnims)
public:
    engine::Ref<SplineWalker> splineWalker;
    /// Taken from the bird's own object on the first frame.
    engine::Ref<engine::Animator> birdAnimator;
    /// The perch: world position and Euler angles when the component is created.
    engine::Vector3 startPosition;
    engine::Vector3 startRotation;
    /// The spline on the bird's own object, taken on the first frame (kept for the scene).
    engine::Ref<BezierSpline> bezierSpline;
    float startFlyingAgainTimer = 0;
    float againFlyingTime = 5;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void describe(engine::FieldList& f) override;

private:
    void setFlags(engine::Animator& a, bool idle, bool fly);
};

} // namespace game
