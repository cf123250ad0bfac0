/*
 * Turns driver input into car motion in two stages: the frame update merges player controls and
 * setter values into pedals and an eased steering value, and the physics step turns those into
 * wheel torques, steer angles and body forces. The stages meet in member fields, so a physics step
 * works with the values left by the latest update. Order matters within a step: wheels are probed
 * for ground first, then given their torques and angles, then simulated, and the anti-roll and
 * assist corrections come last.
 */
#include "vehicle/VehicleController.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/VehicleSettings.h"
#include "vehicle/VehicleWheel.h"

#include <algorithm>
#include <cmath>

namespace vehicle {

using namespace engine;

// A change of direction starts again in first gear and sets the shift timer, which holds engine
// torque at zero until the physics steps have run it down. Asking for the current direction leaves
// gear and timer alone.
void VehicleController::setReverse(bool reverse) {
    if (reverse == reverse_)
        return;
    reverse_ = reverse;
    gear_ = 1;
    shiftTimer_ = shiftTime;
}

Rigidbody* VehicleController::body() {
    if (!body_)
        findParts();
    return body_.get();
}

// Refills one member vector on each call, so a result held from an earlier call changes too.
// Wheels whose reference is null are left out, so positions here need not match front_ and left_,
// which are indexed like wheelRefs_.
const std::vector<VehicleWheel*>& VehicleController::wheels() {
    wheels_.clear();
    for (auto& r : wheelRefs_)
        if (VehicleWheel* w = r.get())
            wheels_.push_back(w);
    return wheels_;
}

// wheelRefs_, front_ and left_ are parallel arrays and have to be cleared and filled together.
void VehicleController::findParts() {
    body_.reset(sceneObject().getComponentInParent<Rigidbody>());
    wheelRefs_.clear();
    front_.clear();
    left_.clear();
    const Transform& root = transform();
    for (VehicleWheel* w : sceneObject().getComponentsInChildren<VehicleWheel>(true)) {
        wheelRefs_.emplace_back(w);
        // The side is judged once, from the wheel's place in the root's space. A wheel exactly on
        // the centre lines counts as rear (z of 0) and right (x of 0).
        Vector3 local = root.inverseTransformPoint(w->transform().position());
        front_.push_back(local.z > 0);
        left_.push_back(local.x < 0);
    }
}

bool VehicleController::isFront(const VehicleWheel& w) const {
    for (std::size_t i = 0; i < wheelRefs_.size(); ++i)
        if (wheelRefs_[i].get() == &w)
            return front_[i];
    // A wheel that is not in the list is treated as a rear one.
    return false;
}

bool VehicleController::isDriven(const VehicleWheel& w) const {
    bool front = isFront(w);
    // The two comparisons must agree: with RearWheels the first is false, so the wheels for which
    // front is false are driven.
    return driveType == AllWheels || (driveType == FrontWheels) == front;
}

float VehicleController::curveAt(float rpm) const {
    if (torqueCurve.empty())
        return 1;
    if (torqueCurve.size() == 1)
        return torqueCurve[0];
    // Maps rpm to a fractional index. With the default seven points and 7000 rpm, 1750 rpm gives
    // 0.25 * 6 = 1.5, halfway between 0.75 and 0.9, so a factor of 0.825.
    float x = math::clamp01(rpm / std::max(maxEngineRPM, 1.0f)) *
              static_cast<float>(torqueCurve.size() - 1);
    // Stops at the last but one point so that i + 1 stays in range; at full rpm the blend factor
    // is then 1 and the last point is returned.
    auto i = static_cast<std::size_t>(std::min<float>(x, torqueCurve.size() - 2));
    return math::lerp(torqueCurve[i], torqueCurve[i + 1], x - static_cast<float>(i));
}

float VehicleController::speed() const {
    // Being const, this does not search for the body as body() does; the speed reads 0 until
    // findParts has found one.
    Rigidbody* rb = body_.get();
    return rb ? rb->velocity().magnitude() * 3.6f : 0.0f;
}

float VehicleController::forwardSpeed() const {
    Rigidbody* rb = body_.get();
    return rb ? Vector3::dot(rb->velocity(), transform().forward()) : 0.0f;
}

void VehicleController::onStart() {
    findParts();
}

void VehicleController::readPlayer() {
    Input& in = runtime().service<Input>();
    float vertical = in.getAxis("Vertical");
    playerThrottle_ = std::max(in.getButton("Gas") ? 1.0f : 0.0f, std::max(0.0f, vertical));
    playerBrake_ = std::max(in.getButton("Brake") ? 1.0f : 0.0f, std::max(0.0f, -vertical));
    playerHandbrake_ = in.getButton("Handbrake") ? 1.0f : 0.0f;
    // Reacts to the press, not the hold, so a held button does not flip the direction on every
    // frame.
    if (in.getButtonDown("Gear"))
        toggleGear();

    const VehicleSettings& settings = VehicleSettings::shared();
    playerSteerDirect_ = true;
    if (settings.useSteeringWheel) {
        playerSteer_ = math::clamp(wheelInput_, -1, 1);
    } else if (settings.useTiltSteering) {
        playerSteer_ = math::clamp(in.acceleration().x * tiltSensitivity, -1, 1);
    } else {
        playerSteerDirect_ = false;
        float buttons =
            (in.getButton("SteerRight") ? 1.0f : 0.0f) - (in.getButton("SteerLeft") ? 1.0f : 0.0f);
        // Left and right pressed together cancel to 0, which hands steering to the axis.
        playerSteer_ = buttons != 0 ? buttons : math::clamp(in.getAxis("Horizontal"), -1, 1);
    }
}

float VehicleController::steerLimitAt(float kmh) const {
    float s = math::clamp01(kmh / std::max(highSpeedSteerAngleAtSpeed, 1.0f));
    // The squared term makes the lock shrink fastest at low speed. With the defaults, 65 km/h
    // gives s = 0.5 and a blend of 0.25, so 6 + 0.25 * 29 = 13.25 degrees; from 130 km/h on it
    // stays at 6.
    return math::lerp(highSpeedSteerAngle, maxSteerAngle, (1 - s) * (1 - s));
}

void VehicleController::easeSteering(float target, float dt) {
    // Even acceleration over the first half of a swing and even braking over the second, so
    // a swing of one (centre to full lock) takes steerTime.
    float t = std::max(steerTime, 0.01f);
    // Half a swing covered in half the time needs 0.5 = accel * (t / 2)^2 / 2, hence 4 / t^2. A
    // steerTime of 0.3 gives about 44.4 per second squared, and a swing from lock to lock takes
    // about 0.42 s, not 0.6.
    float accel = 4.0f / (t * t);
    float gap = std::fabs(target - steer_);
    float towards = target >= steer_ ? 1.0f : -1.0f;
    float rate = steerRate_ * towards; // negative while still swinging the other way
    // Snaps only when the wheel is also slow enough to stop within this frame; a fast one passing
    // through the target must still brake.
    if (gap < 1e-4f && std::fabs(rate) <= accel * dt) {
        steer_ = target;
        steerRate_ = 0;
        return;
    }
    // Either speed up for this frame, or brake along the curve that stops at the target,
    // whichever moves less.
    float faster = rate + accel * dt;
    // Average of the old and new rate, which is exact for even acceleration. It can be negative
    // while the wheel still swings away from the target.
    float move = 0.5f * (rate + faster) * dt;
    // Under even braking the root of the remaining gap shrinks linearly with time, so this is the
    // gap left after the frame, held at 0 to prevent overshoot.
    float left = std::max(0.0f, std::sqrt(gap) - dt * std::sqrt(0.5f * accel));
    left *= left;
    if (gap - left < move) {
        move = gap - left;
        // The rate from which even braking stops in exactly the distance left, so the next frame
        // continues on the same curve.
        faster = std::sqrt(2.0f * accel * left);
    }
    if (move >= gap - 1e-5f) { // arrived
        steer_ = target;
        steerRate_ = 0;
        return;
    }
    steer_ += towards * move;
    steerRate_ = towards * faster;
}

void VehicleController::onUpdate() {
    float dt = runtime().time().deltaTime();
    bool player = readPlayerInput;
    if (player)
        readPlayer();
    // The stronger of setter and player wins for the pedals, so neither can release what the other
    // holds down.
    throttle_ = math::clamp01(std::max(throttleIn_, player ? playerThrottle_ : 0.0f));
    brake_ = math::clamp01(std::max(brakeIn_, player ? playerBrake_ : 0.0f));
    handbrake_ = math::clamp01(std::max(handbrakeIn_, player ? playerHandbrake_ : 0.0f));
    // A direct source takes over even when centred, while eased controls at rest let the
    // setSteering value through.
    bool usePlayerSteer = player && (playerSteerDirect_ || std::fabs(playerSteer_) > 0.01f);
    float target = math::clamp(usePlayerSteer ? playerSteer_ : steerIn_, -1, 1);
    // Buttons, keys and the gamepad ease the wheel over; the tilt and the on-screen wheel
    // set it directly.
    if (usePlayerSteer && playerSteerDirect_) {
        steer_ = target;
        // Clears the old swing so that later easing starts from rest.
        steerRate_ = 0;
    } else {
        easeSteering(target, dt);
    }
}

void VehicleController::applyAntiRoll(Rigidbody& rb) {
    if (antiRoll <= 0)
        return;
    Vector3 up = transform().up();
    for (bool frontAxle : {true, false}) {
        VehicleWheel* left = nullptr;
        VehicleWheel* right = nullptr;
        for (std::size_t i = 0; i < wheelRefs_.size(); ++i)
            if (VehicleWheel* w = wheelRefs_[i].get(); w && front_[i] == frontAxle)
                (left_[i] ? left : right) = w;
        // An axle needs a wheel on both sides to compare. A compression difference of 0.02 m at
        // the default stiffness gives 300 N, up on one side and down on the other.
        if (!left || !right)
            continue;
        // The bar pushes the more compressed side up and pulls the other side down.
        float force = antiRoll * (left->compression() - right->compression());
        if (left->isGrounded())
            rb.addForceAtPosition(up * force, left->transform().position());
        if (right->isGrounded())
            rb.addForceAtPosition(up * -force, right->transform().position());
    }
}

void VehicleController::applyAssists(Rigidbody& rb, float dt, int grounded) {
    if (grounded < 2) {
        haveCourse_ = false; // in the air the path's turning means nothing
        return;
    }

    // Linear: the ground velocity is turned towards the heading (speed kept), so the car
    // slides less.
    float linear = math::clamp01(steerHelperLinear);
    Vector3 up = transform().up();
    Vector3 fwd = transform().forward();
    if (linear > 0) {
        Vector3 v = rb.velocity();
        // The part along the car's up axis is set aside and added back unchanged, so suspension
        // movement and falling are not affected.
        Vector3 vUp = up * Vector3::dot(v, up);
        Vector3 vGround = v - vUp;
        float speed = vGround.magnitude();
        float along = Vector3::dot(vGround, fwd);
        if (speed > 0.5f) {
            // When rolling backwards the aim is the tail direction; otherwise the assist would try
            // to turn a reversing car's velocity around.
            Vector3 aim = fwd * (along >= 0 ? speed : -speed);
            Vector3 blended = Vector3::lerp(vGround, aim, math::clamp01(linear * 3.0f * dt));
            if (blended.sqrMagnitude() > 1e-6f)
                rb.setVelocity(blended.normalized() * speed + vUp);
        }
    }
    // Angular: the yaw rate is held to the turning of the car's path, less a share of the
    // slip angle, so a tail that swings out is caught. A car that does not slide is untouched.
    float angular = math::clamp01(steerHelperAngular);
    // Read again because the linear assist may just have changed the velocity.
    Vector3 v = rb.velocity();
    Vector3 ground = v - up * Vector3::dot(v, up);
    if (angular > 0 && haveCourse_ && ground.magnitude() > 2.0f && lastGround_.magnitude() > 2.0f) {
        // Signed angle between the last and the present ground velocity, divided by the step time:
        // the path's turning rate in radians per second. Below 2 m/s the direction is too unsteady
        // to use.
        float course = std::atan2(Vector3::dot(Vector3::cross(lastGround_, ground), up),
                                  Vector3::dot(lastGround_, ground)) /
                       dt;
        float side = Vector3::dot(ground, transform().right());
        float beta = std::atan2(side, std::fabs(Vector3::dot(ground, fwd)));
        // Positive beta means the car moves to the right of its nose, so the added term turns the
        // nose towards the motion. A course of 0.3 and a beta of 0.1 ask for 0.5 radians per
        // second.
        float want = course + 2.0f * beta;
        Vector3 w = rb.angularVelocity();
        float yawRate = Vector3::dot(w, up);
        float k = math::clamp01(angular * 4.0f * dt);
        // Only the spin about the up axis is corrected; pitch and roll rates stay as they were.
        rb.setAngularVelocity(w + up * ((want - yawRate) * k));
    }
    lastGround_ = ground;
    haveCourse_ = true;
}

void VehicleController::onPhysicsStep() {
    Rigidbody* rb = body_.get();
    if (!rb || wheelRefs_.empty())
        findParts();
    rb = body_.get();
    if (!rb)
        return;
    PhysicsWorld& world = runtime().service<PhysicsWorld>();
    float dt = runtime().time().fixedDeltaTime;
    const std::vector<VehicleWheel*>& ws = wheels();

    int grounded = 0;
    // All wheels are probed before any is simulated, since simulate takes the final grounded
    // count.
    for (VehicleWheel* w : ws)
        grounded += w->probe(*rb, world) ? 1 : 0;

    // Engine speed from the driven wheels.
    int driven = 0;
    float wheelRpm = 0;
    for (VehicleWheel* w : ws)
        if (isDriven(*w)) {
            ++driven;
            wheelRpm += std::fabs(w->rpm());
        }
    wheelRpm = driven ? wheelRpm / driven : 0;
    int forwardGears = static_cast<int>(gearRatios.size());
    // Keeps the index into gearRatios valid if the list was shortened; the inner max keeps the
    // clamp's bounds in order when it is empty.
    gear_ = std::clamp(gear_, 1, std::max(1, forwardGears));
    float ratio = reverse_ ? reverseRatio : (forwardGears ? gearRatios[gear_ - 1] : 1.0f);
    rpm_ = std::max(minEngineRPM, wheelRpm * ratio * finalDrive);
    // Shifts follow the road speed, so a spinning wheel does not make the box hunt.
    float wheelRadius = ws.empty() ? 0.35f : std::max(ws.front()->radius, 0.05f);
    // Metres per second to wheel rpm to engine rpm. At 20 m/s with a 0.35 m wheel in first gear
    // this is about 6660, above shiftUpRPM; in second it would be about 4240, well clear of
    // shiftDownRPM, so the box does not shift straight back.
    float roadRpm =
        std::fabs(forwardSpeed()) / wheelRadius * 60.0f / (2 * kPi) * ratio * finalDrive;

    // Automatic gearbox.
    shiftTimer_ = std::max(0.0f, shiftTimer_ - dt);
    if (!reverse_ && shiftTimer_ <= 0) {
        if (roadRpm > shiftUpRPM && gear_ < forwardGears && throttle_ > 0.05f) {
            ++gear_;
            shiftTimer_ = shiftTime;
        } else if (roadRpm < shiftDownRPM && gear_ > 1) {
            --gear_;
            shiftTimer_ = shiftTime;
        }
    }

    float engineTorque = 0;
    // No torque during a shift or at maxEngineRPM and above, which acts as a rev limiter.
    if (shiftTimer_ <= 0 && rpm_ < maxEngineRPM)
        engineTorque = maxEngineTorque * curveAt(rpm_) * throttle_;
    float wheelTorque = driven ? engineTorque * ratio * finalDrive / driven : 0.0f;
    if (reverse_)
        wheelTorque = -wheelTorque;

    currentSteerLimit_ = steerLimitAt(speed());
    float traction = math::clamp01(tractionHelper);
    for (VehicleWheel* w : ws) {
        bool front = isFront(*w);
        w->steerAngle = front ? steer_ * currentSteerLimit_ : 0.0f;
        float torque = 0;
        if (isDriven(*w)) {
            torque = wheelTorque;
            // Traction assist: no more torque than the tyre can put down (with the assist
            // off, up to four times that, and the wheel spins).
            WheelHit hit;
            if (traction > 0 && w->getGroundHit(hit)) {
                // Peak friction times wheel load times radius: the largest torque the contact can
                // carry. A wheel off the ground skips this cap.
                float grip = w->forwardFriction.extremumValue * w->forwardFriction.stiffness *
                             hit.force * w->radius;
                // A helper of 1 caps at the grip itself, 0.5 at 2.5 times the grip.
                float cap = grip * (1.0f + (1.0f - traction) * 3.0f);
                torque = math::clamp(torque, -cap, cap);
            }
        }
        w->motorTorque = torque;
        float brakes = 10.0f + brake_ * brakeTorque; // a little rolling resistance always
        if (isDriven(*w) && throttle_ < 0.05f)
            brakes += engineBrakeTorque;
        if (!front)
            brakes += handbrake_ * handbrakeTorque;
        w->brakeTorque = brakes;
    }
    // A second loop, so that every wheel has its new torque and angle before the first one pushes
    // on the body.
    for (VehicleWheel* w : ws)
        w->simulate(*rb, world, dt, grounded, traction);
    applyAntiRoll(*rb);
    applyAssists(*rb, dt, grounded);
}

void VehicleController::describe(FieldList& f) {
    f.add("driveType", driveType);
    f.add("maxEngineTorque", maxEngineTorque);
    f.add("minEngineRPM", minEngineRPM);
    f.add("maxEngineRPM", maxEngineRPM);
    f.add("torqueCurve", torqueCurve);
    f.add("gearRatios", gearRatios);
    f.add("reverseRatio", reverseRatio);
    f.add("finalDrive", finalDrive);
    f.add("shiftUpRPM", shiftUpRPM);
    f.add("shiftDownRPM", shiftDownRPM);
    f.add("brakeTorque", brakeTorque);
    f.add("handbrakeTorque", handbrakeTorque);
    f.add("maxSteerAngle", maxSteerAngle);
    f.add("highSpeedSteerAngle", highSpeedSteerAngle);
    f.add("highSpeedSteerAngleAtSpeed", highSpeedSteerAngleAtSpeed);
    f.add("steerHelperLinear", steerHelperLinear);
    f.add("steerHelperAngular", steerHelperAngular);
    f.add("tractionHelper", tractionHelper);
    f.add("steerTime", steerTime);
    f.add("antiRoll", antiRoll);
    f.add("readPlayerInput", readPlayerInput);
    // Computed entries read the live state when called, through the captured this; the gear shows
    // as -1 in reverse.
    f.addComputed("steeringInput", FieldKind::Float, [this] { return json::number(steer_); });
    f.addComputed("speed", FieldKind::Float, [this] { return json::number(speed()); });
    f.addComputed("gear", FieldKind::Int, [this] { return std::to_string(currentGear()); });
    f.addComputed("engineRPM", FieldKind::Float, [this] { return json::number(rpm_); });
}

} // namespace vehicle
