// VehicleCameraRig: the follow camera's rig, on the scene object "VehicleCamera" (whose
// Camera component renders the view). Once told the player's car it trails behind and above
// it, turning and rising with damping, and looks at a point just above the car.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace vehicle {

class VehicleCameraRig : public engine::Component {
    VQ_COMPONENT(VehicleCameraRig)

    engine::Ref<engine::SceneObject> playerCar;
    float distance = 6.5f;
    float height = 2.3f;
    float heightDamping = 3.0f;
    float rotationDamping = 3.0f;
    float lookAtHeight = 1.0f;

    /// From now on the camera follows `car`; the first frame places it at once.
    void SetPlayerCar(engine::SceneObject& car);

    void describe(engine::FieldList& f) override;
    void onAfterUpdate() override;

private:
    bool snap_ = true;
    float yaw_ = 0;
    float height_ = 0;
};

} // namespace vehicle
