#include "vehicle/VehicleCameraRig.h"

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

namespace vehicle {

using namespace engine;

void VehicleCameraRig::SetPlayerCar(SceneObject& car) {
    playerCar.reset(&car);
    roof_ = roofHeightOf(car);
    snap_ = true;
}

float VehicleCameraRig::roofHeightOf(SceneObject& car) {
    const Matrix4 toCar = car.transform().worldToLocalMatrix();
    float top = 0;
    for (MeshRenderer* r : car.getComponentsInChildren<MeshRenderer>()) {
        if (!r->mesh)
            continue;
        Vector3 lo, hi;
        r->mesh->bounds(lo, hi);
        const Matrix4 m = toCar * r->transform().localToWorldMatrix();
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 p{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y,
                            corner & 4 ? hi.z : lo.z};
            top = std::max(top, m.multiplyPoint(p).y);
        }
    }
    return top;
}

float VehicleCameraRig::followHeight() const {
    return std::max(height, roof_ + roofClearance);
}

float VehicleCameraRig::followLookAtHeight() const {
    // Looking at a point near the roof keeps the road beyond the car in the picture.
    return std::max(lookAtHeight, roof_ - roofClearance * 0.5f);
}

float VehicleCameraRig::clearDistance(SceneObject& car, Vector3 pivot, Vector3 wanted) {
    const Vector3 toWanted = wanted - pivot;
    const float length = toWanted.magnitude();
    PhysicsWorld* physics = runtime().findService<PhysicsWorld>();
    if (length < 1e-4f || !physics)
        return length;
    RaycastHit hit;
    if (!physics->raycast(pivot, toWanted / length, hit, length + blockerMargin, kAllLayers, false,
                          car.getComponent<Rigidbody>()))
        return length;
    return std::max(hit.distance - blockerMargin, 0.0f);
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
    float wantHeight = carPos.y + followHeight();
    float dt = runtime().time().deltaTime();
    if (snap_) {
        yaw_ = wantYaw;
        height_ = wantHeight;
        distance_ = distance;
        snap_ = false;
    } else {
        yaw_ = math::lerpAngle(yaw_, wantYaw, math::clamp01(rotationDamping * dt));
        height_ = math::lerp(height_, wantHeight, math::clamp01(heightDamping * dt));
        distance_ = std::min(distance, distance_ + releaseSpeed * dt);
    }
    const Vector3 look = carPos + Vector3{0, followLookAtHeight(), 0};
    Vector3 back = Quaternion::euler(0, yaw_, 0) * Vector3::back();
    Vector3 wanted = carPos + back * distance;
    wanted.y = height_;
    // Whatever solid stands between the car and the camera pulls it in at once.
    const float along = (wanted - look).magnitude();
    const float clear = clearDistance(*car, look, wanted);
    if (along > 1e-4f && clear < along * (distance_ / distance)) {
        distance_ = std::max(distance * clear / along, std::min(minDistance, distance));
    }
    Vector3 pos = look + (wanted - look) * (distance_ / distance);
    transform().setPosition(pos);
    transform().lookAt(look);
}

void VehicleCameraRig::describe(FieldList& f) {
    f.add("playerCar", playerCar);
    f.add("distance", distance);
    f.add("height", height);
    f.add("heightDamping", heightDamping);
    f.add("rotationDamping", rotationDamping);
    f.add("lookAtHeight", lookAtHeight);
    f.add("roofClearance", roofClearance);
    f.add("blockerMargin", blockerMargin);
    f.add("minDistance", minDistance);
    f.add("releaseSpeed", releaseSpeed);
}

} // namespace vehicle
