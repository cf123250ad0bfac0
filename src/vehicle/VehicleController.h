// VehicleController: drives a raycast car from its root object (which carries the Rigidbody).
// An engine with a torque curve turns the driven wheels through an automatic gearbox with a
// reverse gear; brakes act on all four wheels, the handbrake on the rear ones; steering is
// eased and speed-sensitive. Three assists shape the handling:
//   steerHelperLinear   turns the car's velocity with its heading, so it slides less;
//   steerHelperAngular  holds the yaw rate to the turning of the car's path, so it spins less;
//   tractionHelper      cuts drive torque on a spinning wheel and lifts a sliding tyre's grip.
// Anti-roll bars tie the two wheels of an axle together, so a hard turn or a flick on flat
// ground leans the car instead of rolling it over.
//
// Steering from the buttons, keys, gamepad and setSteering eases in and out: the wheel
// accelerates evenly from rest and slows evenly to stop at its target, reaching full lock in
// steerTime. Tilt and the on-screen wheel are the player's own hands and apply at once.
// Whatever the source, full lock narrows with speed, quickly at first and levelling off,
// from maxSteerAngle standing to highSpeedSteerAngle at highSpeedSteerAngleAtSpeed.
// Input comes from the on-screen buttons ("Gas", "Brake", "Handbrake", "Gear", "SteerLeft",
// "SteerRight"), the desktop axes, the tilt or the on-screen wheel as VehicleSettings says,
// and from the direct setters (tests, AI).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
class Rigidbody;
}

namespace vehicle {

class VehicleWheel;

class VehicleController : public engine::Component {
    VQ_COMPONENT(VehicleController)

    enum DriveType : int { FrontWheels = 0, RearWheels = 1, AllWheels = 2 };

    int driveType = RearWheels;
    float maxEngineTorque = 420.0f; // N m at the curve's peak
    float minEngineRPM = 900.0f;
    float maxEngineRPM = 7000.0f;
    /// Torque factor at evenly spaced rpm from 0 to maxEngineRPM.
    std::vector<float> torqueCurve{0.55f, 0.75f, 0.9f, 1.0f, 1.0f, 0.92f, 0.8f};
    std::vector<float> gearRatios{3.3f, 2.1f, 1.5f, 1.15f, 0.92f};
    float reverseRatio = 3.4f;
    float finalDrive = 3.7f;
    float shiftUpRPM = 6300.0f;
    float shiftDownRPM = 2600.0f;
    float shiftTime = 0.25f;
    float brakeTorque = 1100.0f;     // per wheel: just below locking on dry road
    float handbrakeTorque = 4000.0f; // per rear wheel
    float engineBrakeTorque = 60.0f; // per driven wheel, off the gas
    float maxSteerAngle = 35.0f;
    float highSpeedSteerAngle = 6.0f;
    float highSpeedSteerAngleAtSpeed = 130.0f; // km/h
    /// Seconds for eased steering to swing from the centre to full lock (and back).
    float steerTime = 0.3f;
    float tiltSensitivity = 2.0f;
    float steerHelperLinear = 1.0f;
    float steerHelperAngular = 1.0f;
    float tractionHelper = 1.0f;
    /// Anti-roll bar stiffness per axle, newtons per metre of compression difference.
    float antiRoll = 15000.0f;
    /// Read the player's controls (off for AI and tests that drive through the setters).
    bool readPlayerInput = true;

    // --- direct input ---------------------------------------------------------------------
    void setThrottle(float v) { throttleIn_ = v; }
    void setBrake(float v) { brakeIn_ = v; }
    void setHandbrake(float v) { handbrakeIn_ = v; }
    /// -1 full left .. 1 full right.
    void setSteering(float v) { steerIn_ = v; }
    void setReverse(bool reverse);
    void toggleGear() { setReverse(!reverse_); }
    /// The on-screen steering wheel's value, read while VehicleSettings::useSteeringWheel.
    void setSteeringWheelInput(float v) { wheelInput_ = v; }

    // --- state ----------------------------------------------------------------------------
    /// The steering as applied now: -1 full left .. 1 full right.
    float steeringInput() const { return steer_; }
    float throttleInput() const { return throttle_; }
    float brakeInput() const { return brake_; }
    /// Full lock at `kmh`, degrees.
    float steerLimitAt(float kmh) const;
    /// Ground speed for the gauge, km/h (not signed).
    float speed() const;
    /// Speed along the car's heading, m/s (negative backwards).
    float forwardSpeed() const;
    /// 1.. forward gears, -1 reverse.
    int currentGear() const { return reverse_ ? -1 : gear_; }
    bool isReversing() const { return reverse_; }
    float engineRPM() const { return rpm_; }
    const std::vector<VehicleWheel*>& wheels();
    engine::Rigidbody* body();

    void describe(engine::FieldList& f) override;
    void onStart() override;
    void onUpdate() override;
    void onPhysicsStep() override;

private:
    void findParts();
    void readPlayer();
    float curveAt(float rpm) const;
    bool isDriven(const VehicleWheel& w) const;
    bool isFront(const VehicleWheel& w) const;
    void applyAssists(engine::Rigidbody& rb, float dt, int grounded);
    void easeSteering(float target, float dt);
    void applyAntiRoll(engine::Rigidbody& rb);

    engine::Ref<engine::Rigidbody> body_;
    std::vector<engine::Ref<VehicleWheel>> wheelRefs_;
    std::vector<VehicleWheel*> wheels_;
    std::vector<bool> front_;
    std::vector<bool> left_;

    float throttleIn_ = 0, brakeIn_ = 0, handbrakeIn_ = 0, steerIn_ = 0, wheelInput_ = 0;
    float playerThrottle_ = 0, playerBrake_ = 0, playerHandbrake_ = 0, playerSteer_ = 0;
    bool playerSteerDirect_ = false;
    float throttle_ = 0, brake_ = 0, handbrake_ = 0, steer_ = 0;
    float steerRate_ = 0; // eased steering's speed, full ranges per second
    bool reverse_ = false;
    int gear_ = 1;
    float shiftTimer_ = 0;
    float rpm_ = 0;
    float currentSteerLimit_ = 35.0f;
    engine::Vector3 lastGround_;
    bool haveCourse_ = false;
};

} // namespace vehicle
