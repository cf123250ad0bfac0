// VehicleCameraRig: the follow camera's rig, on the scene object "VehicleCamera" (whose
// Camera component renders the view). Once told the player's car it trails behind and above
// it, turning and rising with damping, and looks at a point just above the car. Behind a
// tall car it rises so the road ahead shows over the roof; when a wall or a tree stands
// between the car and where it would be, it pulls in in front of it at once, and eases back
// out once the way is clear. Pulled in so far that it would sit inside the car (the car's
// tail against a wall after a crash), it swings up over the car instead and looks down on it.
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
    /// How far above the car's roof the camera stays at least, and looks at least.
    float roofClearance = 0.8f;
    /// How close to a blocker the camera may come, and how close to the car it may be pulled.
    float blockerMargin = 0.3f;
    float minDistance = 1.5f;
    /// How fast a pulled-in camera goes back out (metres per second).
    float releaseSpeed = 4.0f;
    /// How fast a camera swung up over the car comes back down (degrees per second).
    float liftReleaseSpeed = 45.0f;
    /// How close to the car's body the camera may come before it swings up over the car.
    float carClearance = 1.0f;

    /// From now on the camera follows `car`; the first frame places it at once.
    void SetPlayerCar(engine::SceneObject& car);

    void describe(engine::FieldList& f) override;
    void onAfterUpdate() override;

    /// The height the camera keeps above the car and the one it looks at, for this car.
    float followHeight() const;
    float followLookAtHeight() const;
    /// The distance behind the car the camera is at now (less than `distance` when pulled in).
    float currentDistance() const { return distance_; }
    /// How far the camera is swung up over the car to stay out of it (degrees, 0 normally).
    float currentLift() const { return lift_; }

private:
    /// The car's meshes' bounds in its own space.
    static void boundsOf(engine::SceneObject& car, engine::Vector3& lo, engine::Vector3& hi);
    /// Whether a camera at `p` would sit inside the car (or on it, within the margins).
    bool insideCar(const engine::SceneObject& car, engine::Vector3 p) const;
    /// How far from `pivot` towards `wanted` the camera can be before something solid.
    float clearDistance(engine::SceneObject& car, engine::Vector3 pivot, engine::Vector3 wanted);

    bool snap_ = true;
    float roof_ = 0;
    engine::Vector3 carLo_, carHi_;
    float distance_ = 0;
    float lift_ = 0;
    float yaw_ = 0;
    float height_ = 0;
};

} // namespace vehicle
