#include "engine/physics/Rigidbody2D.h"

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld2D.h"

namespace engine {

Vector2 Rigidbody2D::velocity() const {
    if (rec_.p)
        return runtime().service<PhysicsWorld2D>().velocityOf(*this);
    return pendingVelocity_;
}

void Rigidbody2D::setVelocity(Vector2 v) {
    pendingVelocity_ = v;
    if (rec_.p)
        runtime().service<PhysicsWorld2D>().setVelocityOf(*this, v);
}

void Rigidbody2D::describe(FieldList& f) {
    f.add("bodyType", bodyType);
    f.add("mass", mass);
    f.add("gravityScale", gravityScale);
    f.add("freezeRotation", freezeRotation);
}

void Rigidbody2D::onEnable() {
    runtime().service<PhysicsWorld2D>().addRigidbody(*this);
}

void Rigidbody2D::onDisable() {
    if (PhysicsWorld2D* w = runtime().findService<PhysicsWorld2D>())
        w->removeRigidbody(*this);
}

} // namespace engine
