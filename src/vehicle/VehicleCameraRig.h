// VehicleCameraRig: the follow camera's rig, on the scene object "VehicleCamera" (whose
// Camera component renders the view). Once told the player's car it trails behind and above
// it, turning and rising with damping, and looks at a point just above the car. Behind a
// tall car it rises so the road ahead shows over the roof; when a wall or a tree stands
// between the car and where it would be, it pulls in in front of it at once, and eases back
// out once the way is clear.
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

    /// From now on the camera follows `car`; the first frame places it at once.
    void SetPlayerCar(engine::SceneObject& car);

    void describe(engine::FieldList& f) override;
    void onAfterUpdate() override;

    /// The height the camera keeps above the car and the one it looks at, for this car.
    float followHeight() const;
    float followLookAtHeight() const;
    /// The distance behind the car the camera is at now (less than `distance` when pulled in).
    float currentDistance() const { return distance_; }

private:
    /// The top of the car's body above its origin, from its meshes.
    static float roofHeightOf(engine::SceneObject& car);
    /// How far from `pivot` towards `wanted` the camera can be before something solid.
    float clearDistance(engine::SceneObject& car, engine::Vector3 pivot, engine::Vector3 wanted);

    bool snap_ = true;
    float roof_ = 0;
    float distance_ = 0;
    float yaw_ = 0;
    float height_ = 0;
};

} // namespace vehicle
