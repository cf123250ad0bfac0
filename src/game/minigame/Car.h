// Car: one of the two player cars. It owns two lanes and, on each lane change, slides to the
// other one with a short tween, tilting into the move when it starts and straightening when
// it ends. While it is between its lanes it ignores lane changes.
#pragma once

#include "engine/core/Component.h"

namespace game::minigame {

class Car : public engine::Component {
    VQ_COMPONENT(Car)
public:
    float leftLane = 0;
    float rightLane = 0;
    float rotationInterval = 0.1f;
    float moveInterval = 0.15f;
    float rotationDegree = 25.0f;

    void onCreate() override;
    /// To the other lane; nothing while the car is not exactly at one of its lanes.
    void ChangeLane();
    /// Tilt toggles: lean into a move on the first call, straighten on the second.
    void RotateCarLeft();
    void RotateCarRight();

    bool rotatingLeft() const { return rotateLeft; }
    bool rotatingRight() const { return rotateRight; }
    float sign() const { return lrSign; }

    void describe(engine::FieldList& f) override;

private:
    bool rotateRight = false;
    bool rotateLeft = false;
    float lrSign = 0;
};

} // namespace game::minigame
