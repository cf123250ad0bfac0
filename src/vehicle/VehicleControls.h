// The driving controls follow the shared settings: the on-screen steering wheel shows only
// when its switch is on; the left and right buttons show when neither tilt nor the wheel
// steers.
#pragma once

#include "engine/core/Component.h"

namespace vehicle {

class VehicleControls : public engine::Component {
    VQ_COMPONENT(VehicleControls)
public:
    engine::Ref<engine::SceneObject> SteerLeft;
    engine::Ref<engine::SceneObject> SteerRight;
    engine::Ref<engine::SceneObject> SteeringWheel;

    void onStart() override { follow(); }
    void onUpdate() override { follow(); }
    void describe(engine::FieldList& f) override;

private:
    void follow();
};

} // namespace vehicle
