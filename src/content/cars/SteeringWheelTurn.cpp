/*
 * Recomputes the wheel's local rotation every update from the pose saved at start, so turns never
 * add up.
 */
#include "content/cars/SteeringWheelTurn.h"

#include "engine/core/SceneObject.h"
#include "vehicle/VehicleController.h"

namespace content {

using namespace engine;

void SteeringWheelTurn::onStart() {
    car_ = transform().root().sceneObject().getComponent<vehicle::VehicleController>();
    rest_ = transform().localRotation();
}

void SteeringWheelTurn::onUpdate() {
    // Half input, 0.5, gives -45 degrees about z at the default 90; without a controller the wheel
    // stays put.
    if (vehicle::VehicleController* car = car_.get())
        transform().setLocalRotation(
            rest_ * Quaternion::euler(0, 0, -car->steeringInput() * fullLockDegrees));
}

void SteeringWheelTurn::describe(FieldList& f) {
    f.add("fullLockDegrees", fullLockDegrees);
}

} // namespace content
