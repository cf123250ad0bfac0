// VehicleWheel: one wheel of a raycast car. Its object is the suspension's top mount; a ray
// down the car's up axis finds the ground. The wheel springs the body up, grips the road
// along and across its heading (friction curves with a grip peak and a lower sliding grip,
// combined in a friction ellipse), spins with drive and brake torques, poses its visual
// model every frame and lays skid marks while it slides.
//
// Water: after each frame's pose the wheel notes whether it stands on a collider of an object
// named "Water" (a wheel in the air keeps its last answer). While the whole car counts as in
// water (`carInWater`, set by the game) the model lies flat like a paddle and spins about its
// own up axis, and no skid marks are laid.
//
// The game may add rules of its own through the class-wide hooks: how the model is posed,
// whether skid marks are laid, and a call after each frame's pose.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"

#include <functional>
#include <string_view>

namespace engine {
class Rigidbody;
class PhysicsWorld;
} // namespace engine

namespace vehicle {

using engine::Quaternion;
using engine::Vector3;

/// Grip against slip: rises to `extremumValue` at `extremumSlip`, falls to `asymptoteValue`
/// at `asymptoteSlip` and stays there. Values are friction coefficients (x `stiffness`).
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;

    /// Grip available at `slip` once the tyre holds (the peak until it slides past it).
    /// `recovery` 0..1 lifts the sliding grip back towards the peak.
    float grip(float slip, float recovery = 0) const;
};

struct WheelHit {
    engine::Ref<engine::Collider> collider;
    Vector3 point;
    Vector3 normal;
    Vector3 forwardDir;
    Vector3 sidewaysDir;
    /// Suspension force, newtons.
    float force = 0;
    /// (rim speed - ground speed) / ground speed, floored at 2 m/s of ground speed.
    float forwardSlip = 0;
    /// Slip angle, radians (positive: sliding to the right).
    float sidewaysSlip = 0;
};

class VehicleWheel : public engine::Component {
    VQ_COMPONENT(VehicleWheel)

    float mass = 20.0f;
    float radius = 0.35f;
    float suspensionDistance = 0.3f;
    float suspensionSpring = 35000.0f;
    float suspensionDamper = 4500.0f;
    WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    /// The visual wheel posed each frame.
    engine::Ref<engine::SceneObject> wheelModel;
    /// The wheel stands on water (its last ground was an object named "Water").
    bool isWheelinWater = false;
    /// Sliding speed (m/s) above which skid marks are laid.
    float skidThreshold = 2.0f;
    float skidWidth = 0.25f;

    // --- set by the controller each step ------------------------------------------------
    float motorTorque = 0;
    float brakeTorque = 0;
    /// Degrees, positive to the right.
    float steerAngle = 0;

    // --- state ----------------------------------------------------------------------------
    bool isGrounded() const { return grounded_; }
    /// false when the wheel is in the air.
    bool getGroundHit(WheelHit& hit) const;
    float rpm() const;
    /// Degrees turned so far about the axle (6 x rpm x frame time each frame).
    float spinAngle() const { return spinAngle_; }
    /// Speed at which the tyre slides over the ground (m/s).
    float slipSpeed() const { return slipSpeed_; }
    /// 0 fully extended .. suspensionDistance fully compressed.
    float compression() const { return compression_; }

    /// The usual model pose: hanging at the suspension's length, steered and spun.
    void usualModelPose(Vector3& position, Quaternion& rotation) const;
    bool usuallyLaysSkidMarks() const;

    // --- water ------------------------------------------------------------------------------
    /// The player's car is in water: every wheel is posed flat and lays no skid marks.
    static inline bool carInWater = false;
    /// The pose while in water: the usual position, the wheel's own rotation followed by the
    /// spin about its up axis and the roll that lays the model flat.
    void waterModelPose(Vector3& position, Quaternion& rotation) const;
    /// +90 for a model named "Wheel_FR" or "Wheel_BR", -90 for "Wheel_FL" or "Wheel_BL", else 0.
    static float waterRoll(std::string_view modelName);
    /// The ground's object is named exactly "Water".
    static bool isWater(const engine::Collider& ground);

    // --- the game's rules -------------------------------------------------------------------
    /// Gets the usual pose and may change it.
    using PoseRule = std::function<void(VehicleWheel&, Vector3& position, Quaternion& rotation)>;
    /// Gets the usual answer and decides.
    using SkidRule = std::function<bool(VehicleWheel&, bool usual)>;
    using WheelHook = std::function<void(VehicleWheel&)>;
    static void setPoseRule(PoseRule rule);
    static void setSkidRule(SkidRule rule);
    /// Called every frame right after the model was posed.
    static void setAfterPoseHook(WheelHook hook);
    static void clearRules();

    /// One physics step of this wheel on `body` (the controller calls it in fixed order).
    /// `sharing` is how many wheels stand on the ground; `gripRecovery` is the traction assist.
    void simulate(engine::Rigidbody& body, engine::PhysicsWorld& world, float dt, int sharing,
                  float gripRecovery);
    /// Looks for the ground without applying forces (first half of a step).
    bool probe(engine::Rigidbody& body, engine::PhysicsWorld& world);

    void describe(engine::FieldList& f) override;
    void onUpdate() override;
    void onDisable() override;

private:
    void readWater();
    float inertia() const { return 0.5f * mass * radius * radius; }

    bool grounded_ = false;
    WheelHit hit_;
    float hitDistance_ = 0;
    float compression_ = 0;
    float lastCompression_ = 0;
    float omega_ = 0; // rad/s
    float spinAngle_ = 0;
    float slipSpeed_ = 0;
    float lastForwardSlip_ = 0;
    float lastSideSlip_ = 0;
    bool hasSkidPoint_ = false;
    Vector3 lastSkidPoint_;
};

} // namespace vehicle
