/*
 * Simulates a wheel in two stages and shows the result in a third. In a physics step probe()
 * records the ground contact, then simulate() turns it into spring and tyre forces on the body and
 * updates the wheel's spin; the slips it leaves behind choose the grip of the next step. Each
 * frame onUpdate() reads that state to pose the model, note water and lay skid marks, consulting
 * rules that all wheels share.
 */
#include "vehicle/VehicleWheel.h"

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/SkidMarks.h"

#include <algorithm>
#include <cmath>

namespace vehicle {

using namespace engine;

namespace {

struct Rules {
    VehicleWheel::PoseRule pose;
    VehicleWheel::SkidRule skid;
    VehicleWheel::WheelHook afterPose;
};

// One set for the whole class, built on first use. An empty function means no rule, and onUpdate
// skips it.
Rules& rules() {
    static Rules r;
    return r;
}

// Takes away the part of v along n; n must have unit length.
Vector3 projectOnPlane(Vector3 v, Vector3 n) {
    return v - n * Vector3::dot(v, n);
}

} // namespace

float WheelFrictionCurve::grip(float slip, float recovery) const {
    slip = std::fabs(slip);
    float sliding = math::lerp(asymptoteValue, extremumValue, math::clamp01(recovery));
    float value;
    // The result is a ceiling for the tyre force, so low slip gets the full peak. With 0.4/1.0 and
    // 0.8/0.5, slip 0.6 lies halfway and gives 0.75; recovery 0.5 lifts the sliding value to 0.75
    // and the result to 0.875. The second test also keeps the division below from a zero or
    // negative span.
    if (slip <= extremumSlip)
        value = extremumValue;
    else if (slip >= asymptoteSlip || asymptoteSlip <= extremumSlip)
        value = sliding;
    else
        value = math::lerp(extremumValue, sliding,
                           (slip - extremumSlip) / (asymptoteSlip - extremumSlip));
    return value * stiffness;
}

void VehicleWheel::setPoseRule(PoseRule rule) {
    rules().pose = std::move(rule);
}
void VehicleWheel::setSkidRule(SkidRule rule) {
    rules().skid = std::move(rule);
}
void VehicleWheel::setAfterPoseHook(WheelHook hook) {
    rules().afterPose = std::move(hook);
}
void VehicleWheel::clearRules() {
    rules() = Rules{};
}

// In the air `hit` is left untouched, so callers must check the result first.
bool VehicleWheel::getGroundHit(WheelHit& hit) const {
    if (!grounded_)
        return false;
    hit = hit_;
    return true;
}

float VehicleWheel::rpm() const {
    return omega_ * 60.0f / (2 * kPi);
}

bool VehicleWheel::probe(Rigidbody& body, PhysicsWorld& world) {
    Vector3 up = body.transform().up();
    RaycastHit h;
    float reach = suspensionDistance + radius;
    grounded_ = world.raycast(transform().position(), -up, h, reach, kAllLayers, false, &body);
    if (!grounded_) {
        hit_ = WheelHit{};
        hitDistance_ = reach;
        return false;
    }
    hitDistance_ = h.distance;
    // Only collider, point and normal are renewed here; force, directions and slips are still
    // those of the last step until simulate() runs.
    hit_.collider.reset(h.collider);
    hit_.point = h.point;
    hit_.normal = h.normal;
    return true;
}

void VehicleWheel::simulate(Rigidbody& body, PhysicsWorld&, float dt, int sharing,
                            float gripRecovery) {
    // The floor keeps the divisions by inertia finite when mass or radius is zero.
    const float I = std::max(inertia(), 1e-3f);
    lastCompression_ = compression_;
    if (!grounded_) {
        // In the air: the wheel spins up with drive and slows with the brakes.
        compression_ = 0;
        omega_ += motorTorque / I * dt;
        // moveTowards stops at zero, so braking cannot turn the wheel backwards. The added 5 slows
        // a wheel that gets no brake torque.
        omega_ = math::moveTowards(omega_, 0, (brakeTorque + 5.0f) / I * dt);
        slipSpeed_ = 0;
        hasSkidPoint_ = false;
        return;
    }
    Vector3 up = body.transform().up();
    // With radius 0.35 and travel 0.3, a hit at 0.55 gives length 0.2 and compression 0.1, so the
    // spring part is 35000 x 0.1 = 3500 N. The damper part divides by dt, which must not be zero.
    float length = math::clamp(hitDistance_ - radius, 0, suspensionDistance);
    compression_ = suspensionDistance - length;
    float spring =
        suspensionSpring * compression_ + suspensionDamper * (compression_ - lastCompression_) / dt;
    // In a fast rebound the damper term can outweigh the spring; the floor stops the suspension
    // from pulling the car down.
    spring = std::max(0.0f, spring);
    hit_.force = spring;
    body.addForceAtPosition(up * spring, hit_.point);

    // The tyre's frame on the ground.
    Vector3 n = hit_.normal;
    Quaternion steer = Quaternion::euler(0, steerAngle, 0);
    Vector3 fwd = projectOnPlane(transform().rotation() * steer * Vector3::forward(), n);
    // A heading along the ground normal has no direction on the ground, so the step ends with the
    // spring force alone.
    if (fwd.sqrMagnitude() < 1e-8f)
        return;
    fwd = fwd.normalized();
    Vector3 side = Vector3::cross(n, fwd).normalized();
    hit_.forwardDir = fwd;
    hit_.sidewaysDir = side;

    // Forces act a little above the contact so a hard turn does not roll the car over.
    Vector3 at = hit_.point + n * (radius * 0.6f);
    Vector3 v = body.getPointVelocity(hit_.point);
    float vLong = Vector3::dot(v, fwd);
    float vLat = Vector3::dot(v, side);
    // Each grounded wheel answers for its share of the car's mass. If all four took the whole
    // mass, together they would correct its speed four times over.
    float share = static_cast<float>(std::max(1, sharing));
    float mLong = body.effectiveMass(at, fwd) / share;
    float mLat = body.effectiveMass(at, side) / share;

    // Brakes slow the wheel first; then the tyre force that makes the rim roll with the road
    // is solved for the wheel and the car together, and held to the grip available.
    float w = math::moveTowards(omega_, 0, brakeTorque / I * dt);
    // Solves for the force after which rim speed and ground speed are equal at the end of the
    // step: the force speeds the car by dt / mLong and slows the rim by radius squared x dt / I.
    float fxWant = (w * radius - vLong + motorTorque * radius * dt / I) /
                   (dt * (1.0f / mLong + radius * radius / I));
    // The force that would cancel the whole sideways speed in this one step.
    float fyWant = -vLat * mLat / dt;
    float muX = forwardFriction.grip(lastForwardSlip_);
    float muY = sidewaysFriction.grip(lastSideSlip_, gripRecovery);
    float limX = muX * spring, limY = muY * spring;
    float fx = fxWant, fy = fyWant;
    // Friction ellipse: together the two forces cannot exceed the tyre's grip.
    float e = (limX > 0 ? (fx / limX) * (fx / limX) : 1e9f) +
              (limY > 0 ? (fy / limY) * (fy / limY) : 1e9f);
    // Ratios of 1.2 and 1.6 give e = 4 and k = 0.5, so the forces drop to 0.6 and 0.8 of their
    // limits and keep their proportion. A zero limit counts as 1e9, which shrinks both forces to
    // almost nothing without dividing by zero.
    if (e > 1) {
        float k = 1.0f / std::sqrt(e);
        fx *= k;
        fy *= k;
    }
    // Uses the limited force, so torque beyond the grip goes into spinning the wheel up, or into
    // locking it under braking.
    omega_ = w + (motorTorque - fx * radius) * dt / I;
    body.addForceAtPosition(fwd * fx + side * fy, at);

    // The floors here and in the slip angle keep both slips finite when the car stands still.
    float groundSpeed = std::max(std::fabs(vLong), 2.0f);
    float rim = omega_ * radius;
    hit_.forwardSlip = (rim - vLong) / groundSpeed;
    hit_.sidewaysSlip = std::atan2(vLat, std::max(std::fabs(vLong), 0.5f));
    lastForwardSlip_ = hit_.forwardSlip;
    lastSideSlip_ = hit_.sidewaysSlip;
    // How fast the tyre rubs over the road: a spinning or locked rim, or a sideways slide.
    slipSpeed_ = std::sqrt((rim - vLong) * (rim - vLong) + vLat * vLat);
}

void VehicleWheel::usualModelPose(Vector3& position, Quaternion& rotation) const {
    const Transform& t = transform();
    float length =
        grounded_ ? math::clamp(hitDistance_ - radius, 0, suspensionDistance) : suspensionDistance;
    position = t.position() - t.up() * length;
    // Steering comes before spin, so the wheel spins about its steered axle.
    rotation =
        t.rotation() * Quaternion::euler(0, steerAngle, 0) * Quaternion::euler(spinAngle_, 0, 0);
}

bool VehicleWheel::usuallyLaysSkidMarks() const {
    return grounded_ && slipSpeed_ > skidThreshold;
}

float VehicleWheel::waterRoll(std::string_view modelName) {
    if (modelName == "Wheel_FR" || modelName == "Wheel_BR")
        return 90.0f;
    if (modelName == "Wheel_FL" || modelName == "Wheel_BL")
        return -90.0f;
    return 0.0f;
}

bool VehicleWheel::isWater(const Collider& ground) {
    return ground.object().name() == "Water";
}

void VehicleWheel::waterModelPose(Vector3& position, Quaternion& rotation) const {
    // Only the position is kept from this call; the rotation is replaced below and leaves steering
    // out.
    usualModelPose(position, rotation);
    const SceneObject* model = wheelModel.get();
    float roll = model ? waterRoll(model->name()) : 0.0f;
    rotation = transform().rotation() * Quaternion::euler(0, spinAngle_, roll);
}

void VehicleWheel::readWater() {
    // In the air the wheel keeps its last answer, so a car jumping off the water stays in it.
    if (!grounded_)
        return;
    const Collider* ground = hit_.collider.get();
    isWheelinWater = ground && isWater(*ground);
}

void VehicleWheel::onUpdate() {
    float dt = runtime().time().deltaTime();
    // One rpm is 6 degrees per second: 100 rpm over 0.02 s adds 12 degrees. fmod keeps the angle
    // small, so float precision does not fade.
    spinAngle_ = std::fmod(spinAngle_ + 6.0f * rpm() * dt, 360.0f);
    if (SceneObject* model = wheelModel.get()) {
        Vector3 p;
        Quaternion q;
        if (carInWater)
            waterModelPose(p, q);
        else
            usualModelPose(p, q);
        // Runs after either pose, so a rule can override the water pose too.
        if (rules().pose)
            rules().pose(*this, p, q);
        model->transform().setPositionAndRotation(p, q);
    }
    // Read before the hook, which therefore sees this frame's answer.
    readWater();
    if (rules().afterPose)
        rules().afterPose(*this);

    bool lay = usuallyLaysSkidMarks() && !carInWater;
    if (rules().skid)
        lay = rules().skid(*this, lay);
    // A skid rule has the last word on the ground, but in the air there is no contact point to
    // draw from.
    if (lay && grounded_) {
        Vector3 point = hit_.point + hit_.normal * 0.02f;
        // Compares squared distance, so a segment needs over 0.1 of travel. Shorter moves keep the
        // old point and add up over frames.
        if (hasSkidPoint_ && (point - lastSkidPoint_).sqrMagnitude() > 0.01f) {
            // With threshold 2, a slip speed of 4 gives 0.5 and a strength of 0.65; 6 and above
            // give full strength.
            float intensity = math::clamp01((slipSpeed_ - skidThreshold) / (skidThreshold * 2));
            SkidMarks::find(runtime()).addSegment(lastSkidPoint_, point, hit_.normal, skidWidth,
                                                  0.3f + 0.7f * intensity);
            lastSkidPoint_ = point;
        } else if (!hasSkidPoint_) {
            lastSkidPoint_ = point;
        }
        hasSkidPoint_ = true;
    } else {
        // Ends the strip, so the next slide starts at its own point instead of being joined to
        // this one.
        hasSkidPoint_ = false;
    }
}

void VehicleWheel::onDisable() {
    grounded_ = false;
    hit_ = WheelHit{};
    hasSkidPoint_ = false;
}

void VehicleWheel::describe(FieldList& f) {
    f.add("mass", mass);
    f.add("radius", radius);
    f.add("suspensionDistance", suspensionDistance);
    f.add("suspensionSpring", suspensionSpring);
    f.add("suspensionDamper", suspensionDamper);
    f.add("wheelModel", wheelModel);
    f.add("isWheelinWater", isWheelinWater);
    f.add("skidThreshold", skidThreshold);
    f.add("skidWidth", skidWidth);
    f.addComputed("rpm", FieldKind::Float, [this] { return json::number(rpm()); });
    f.addComputed("isGrounded", FieldKind::Bool,
                  [this] { return std::string(grounded_ ? "true" : "false"); });
}

} // namespace vehicle
