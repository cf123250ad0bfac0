#include "vehicle/VehicleCameraRig.h"

#include "engine/core/Runtime.h"

#include <cmath>

namespace vehicle {

using namespace engine;

void VehicleCameraRig::SetPlayerCar(SceneObject& car) {
    playerCar.reset(&car);
    snap_ = true;
}

void VehicleCameraRig::onAfterUpdate() {
    SceneObject* car = playerCar.get();
    if (!car)
        return;
    const Transform& target = car->transform();
    Vector3 carPos = target.position();
    // Follow the car's heading on the ground plane (a rolled car does not roll the view).
    Vector3 fwd = target.forward();
    float wantYaw =
        (fwd.x * fwd.x + fwd.z * fwd.z) > 1e-6f ? std::atan2(fwd.x, fwd.z) * kRad2Deg : yaw_;
    float wantHeight = carPos.y + height;
    float dt = runtime().time().deltaTime();
    if (snap_) {
        yaw_ = wantYaw;
        height_ = wantHeight;
        snap_ = false;
    } else {
        yaw_ = math::lerpAngle(yaw_, wantYaw, math::clamp01(rotationDamping * dt));
        height_ = math::lerp(height_, wantHeight, math::clamp01(heightDamping * dt));
    }
    Vector3 back = Quaternion::euler(0, yaw_, 0) * Vector3::back();
    Vector3 pos = carPos + back * distance;
    pos.y = height_;
    transform().setPosition(pos);
    transform().lookAt(carPos + Vector3{0, lookAtHeight, 0});
}

void VehicleCameraRig::describe(FieldList& f) {
    f.add("playerCar", playerCar);
    f.add("distance", distance);
    f.add("height", height);
    f.add("heightDamping", heightDamping);
    f.add("rotationDamping", rotationDamping);
    f.add("lookAtHeight", lookAtHeight);
}

} // namespace vehicle
