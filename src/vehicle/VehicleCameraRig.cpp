#include "vehicle/VehicleCameraRig.h"

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

namespace vehicle {

using namespace engine;

namespace {
constexpr float kLiftStep = 10; // degrees tried at a time when swinging up over the car
constexpr float kMaxPitch = 85; // the highest the camera goes: nearly straight down on it
} // namespace

void VehicleCameraRig::SetPlayerCar(SceneObject& car) {
    playerCar.reset(&car);
    boundsOf(car, carLo_, carHi_);
    roof_ = carHi_.y;
    snap_ = true;
}

void VehicleCameraRig::boundsOf(SceneObject& car, Vector3& lo, Vector3& hi) {
    const Matrix4 toCar = car.transform().worldToLocalMatrix();
    lo = hi = Vector3::zero();
    for (MeshRenderer* r : car.getComponentsInChildren<MeshRenderer>()) {
        if (!r->mesh)
            continue;
        Vector3 mlo, mhi;
        r->mesh->bounds(mlo, mhi);
        const Matrix4 m = toCar * r->transform().localToWorldMatrix();
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 p =
                m.multiplyPoint({corner & 1 ? mhi.x : mlo.x, corner & 2 ? mhi.y : mlo.y,
                                 corner & 4 ? mhi.z : mlo.z});
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
    }
}

bool VehicleCameraRig::insideCar(const SceneObject& car, Vector3 p) const {
    const Vector3 q = car.transform().inverseTransformPoint(p);
    const float m = carClearance;
    return q.x > carLo_.x - m && q.x < carHi_.x + m && q.z > carLo_.z - m && q.z < carHi_.z + m &&
           q.y > carLo_.y - m && q.y < carHi_.y + m;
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
    // The camera's line from the look point, swung up by `lift` degrees over the car.
    const Vector3 line = wanted - look;
    const float along = line.magnitude();
    const float flat = Vector3(line.x, 0, line.z).magnitude();
    const float pitch = std::atan2(line.y, flat) * kRad2Deg;
    auto lineAt = [&](float lift) {
        const float a = std::min(pitch + lift, kMaxPitch) * kDeg2Rad;
        return (back * std::cos(a) + Vector3::up() * std::sin(a)) * along;
    };
    if (!snap_)
        lift_ = std::max(0.0f, lift_ - liftReleaseSpeed * dt);
    // Whatever solid stands between the car and the camera pulls it in at once; pulled into
    // the car itself, it swings up until it is clear of it, and a swung-up camera goes out as
    // far as the way allows at once (eased in, it would hug the roof).
    Vector3 pos = look;
    for (float lift = lift_;; lift += kLiftStep) {
        const Vector3 toWanted = lineAt(lift);
        const float clear = clearDistance(*car, look, look + toWanted);
        float d = lift > lift_ ? distance : distance_;
        if (along > 1e-4f && clear < along * (d / distance))
            d = std::max(distance * clear / along, std::min(minDistance, distance));
        pos = look + toWanted * (d / distance);
        if (!insideCar(*car, pos) || pitch + lift >= kMaxPitch) {
            lift_ = lift;
            distance_ = d;
            break;
        }
    }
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
    f.add("liftReleaseSpeed", liftReleaseSpeed);
    f.add("carClearance", carClearance);
}

} // namespace vehicle
