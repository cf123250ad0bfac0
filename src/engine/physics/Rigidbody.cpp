#include "engine/physics/Rigidbody.h"

#include "engine/core/Runtime.h"
#include "engine/physics/detail/BulletWorld.h"

namespace engine {

using detail::bt;
using detail::fromBt;

namespace {
btRigidBody* bodyOf(const detail::Unshared<detail::BodyRecord>& rec) {
    return rec.p && rec.p->body ? rec.p->body.get() : nullptr;
}
} // namespace

Vector3 Rigidbody::velocity() const {
    if (btRigidBody* b = bodyOf(rec_))
        return fromBt(b->getLinearVelocity());
    return pendingVelocity_;
}

void Rigidbody::setVelocity(Vector3 v) {
    pendingVelocity_ = v;
    if (btRigidBody* b = bodyOf(rec_)) {
        b->setLinearVelocity(bt(v));
        b->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    if (btRigidBody* b = bodyOf(rec_))
        return fromBt(b->getAngularVelocity());
    return pendingAngularVelocity_;
}

void Rigidbody::setAngularVelocity(Vector3 w) {
    pendingAngularVelocity_ = w;
    if (btRigidBody* b = bodyOf(rec_)) {
        b->setAngularVelocity(bt(w));
        b->activate(true);
    }
}

void Rigidbody::addForce(Vector3 force, ForceMode mode) {
    btRigidBody* b = bodyOf(rec_);
    if (!b || isKinematic)
        return;
    b->activate(true);
    switch (mode) {
    case ForceMode::Force:
        b->applyCentralForce(bt(force));
        break;
    case ForceMode::Acceleration:
        b->applyCentralForce(bt(force * mass));
        break;
    case ForceMode::Impulse:
        b->applyCentralImpulse(bt(force));
        break;
    case ForceMode::VelocityChange:
        b->setLinearVelocity(b->getLinearVelocity() + bt(force));
        break;
    }
}

void Rigidbody::addForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    btRigidBody* b = bodyOf(rec_);
    if (!b || isKinematic)
        return;
    b->activate(true);
    btVector3 rel = bt(worldPoint) - b->getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force:
        b->applyForce(bt(force), rel);
        break;
    case ForceMode::Acceleration:
        b->applyForce(bt(force * mass), rel);
        break;
    case ForceMode::Impulse:
        b->applyImpulse(bt(force), rel);
        break;
    case ForceMode::VelocityChange:
        b->applyImpulse(bt(force * mass), rel);
        break;
    }
}

void Rigidbody::addTorque(Vector3 torque, ForceMode mode) {
    btRigidBody* b = bodyOf(rec_);
    if (!b || isKinematic)
        return;
    b->activate(true);
    switch (mode) {
    case ForceMode::Force:
    case ForceMode::Acceleration:
        b->applyTorque(bt(torque));
        break;
    case ForceMode::Impulse:
    case ForceMode::VelocityChange:
        b->applyTorqueImpulse(bt(torque));
        break;
    }
}

Vector3 Rigidbody::getPointVelocity(Vector3 worldPoint) const {
    if (btRigidBody* b = bodyOf(rec_))
        return fromBt(b->getVelocityInLocalPoint(bt(worldPoint) - b->getCenterOfMassPosition()));
    return pendingVelocity_;
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (btRigidBody* b = bodyOf(rec_))
        return fromBt(b->getCenterOfMassPosition());
    return transform().transformPoint(centerOfMass);
}

float Rigidbody::effectiveMass(Vector3 worldPoint, Vector3 direction) const {
    btRigidBody* b = bodyOf(rec_);
    if (!b || b->getInvMass() <= 0)
        return mass;
    float denom = b->computeImpulseDenominator(bt(worldPoint), bt(direction));
    return denom > 1e-9f ? 1.0f / denom : mass;
}

void Rigidbody::wakeUp() {
    if (btRigidBody* b = bodyOf(rec_))
        b->activate(true);
}

bool Rigidbody::isSleeping() const {
    btRigidBody* b = bodyOf(rec_);
    return b && !b->isActive();
}

void Rigidbody::describe(FieldList& f) {
    f.add("mass", mass);
    f.add("drag", drag);
    f.add("angularDrag", angularDrag);
    f.add("useGravity", useGravity);
    f.add("isKinematic", isKinematic);
    f.add("constraints", constraints);
    f.add("centerOfMass", centerOfMass);
    f.add("continuousCollision", continuousCollision);
    f.add("startAsleep", startAsleep);
    f.addComputed("velocity", FieldKind::Vector3, [this] { return json::vec(velocity()); });
    f.addComputed("angularVelocity", FieldKind::Vector3,
                  [this] { return json::vec(angularVelocity()); });
}

void Rigidbody::onEnable() {
    runtime().service<PhysicsWorld>().addRigidbody(*this);
}

void Rigidbody::onDisable() {
    if (PhysicsWorld* w = runtime().findService<PhysicsWorld>())
        w->removeRigidbody(*this);
}

} // namespace engine
