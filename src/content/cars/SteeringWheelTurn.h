// Turns a car's steering wheel with the steering: a quarter turn at full lock, about the
// column, from the pose the car was built with. The driver's hand goals sit on the rim, so
// the hands turn with it.
#pragma once

#include "engine/core/Component.h"

namespace vehicle {
class VehicleController;
}

namespace content {

class SteeringWheelTurn : public engine::Component {
    VQ_COMPONENT(SteeringWheelTurn)
public:
    /// Degrees at full lock; right lock turns the wheel clockwise as the driver sees it.
    float fullLockDegrees = 90;

    void onStart() override;
    void onUpdate() override;
    void describe(engine::FieldList& f) override;

private:
    engine::Ref<vehicle::VehicleController> car_;
    engine::Quaternion rest_;
};

} // namespace content
