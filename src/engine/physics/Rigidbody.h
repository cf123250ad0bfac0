// Rigidbody: makes its object (and the colliders on it and under it) a simulated body.
// Dynamic bodies write their pose to the transform after each physics step; kinematic
// bodies follow their transform. Moving the transform from game code (setPosition,
// setRotation) teleports the body at the next step; the velocity is kept.
#pragma once

#include "engine/core/Component.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

namespace detail {
struct BodyRecord;
}

class Rigidbody : public Component {
    VQ_COMPONENT(Rigidbody)

    enum Constraint : int {
        FreezeNone = 0,
        FreezePositionX = 2,
        FreezePositionY = 4,
        FreezePositionZ = 8,
        FreezeRotationX = 16,
        FreezeRotationY = 32,
        FreezeRotationZ = 64,
        FreezePosition = 14,
        FreezeRotation = 112,
        FreezeAll = 126,
    };

    float mass = 1.0f;
    /// Linear and angular drag: velocity shrinks by 1 / (1 + drag * dt) each step.
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    /// Constraint bits.
    int constraints = FreezeNone;
    /// In the object's local space.
    Vector3 centerOfMass;
    /// Continuous: a step that would carry the body further than about half its own
    /// thickness is swept instead, so a fast body stops at a wall's face instead of sinking
    /// into it or passing through. For the few fast bodies (cars); it costs a sweep per step.
    bool continuousCollision = false;
    /// The body enters the world asleep: it stays where it was placed (even on a slope)
    /// until something moving touches it, and goes back to sleep once it has come to rest.
    /// For scenery that gives way (a lamp post, a bench), so hundreds of them cost nothing.
    bool startAsleep = false;

    Vector3 velocity() const;
    void setVelocity(Vector3 v);
    /// Radians per second, world space.
    Vector3 angularVelocity() const;
    void setAngularVelocity(Vector3 w);

    void addForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    /// Velocity of a world point moving with the body.
    Vector3 getPointVelocity(Vector3 worldPoint) const;
    Vector3 worldCenterOfMass() const;
    /// Mass felt by a push at `worldPoint` along the unit `direction` (rotation included).
    float effectiveMass(Vector3 worldPoint, Vector3 direction) const;
    void wakeUp();
    bool isSleeping() const;

    void describe(FieldList& f) override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    detail::Unshared<detail::BodyRecord> rec_;
    // Values set before the body exists in the world.
    Vector3 pendingVelocity_;
    Vector3 pendingAngularVelocity_;
};

} // namespace engine
