/*
 * Ties a collider's enabled life to its registration in the physics world, and finds the body it
 * moves with.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// The nearest active body wins, starting at the collider's own object; destroyed or disabled ones
// are passed over and the climb goes on.
Rigidbody* Collider::attachedRigidbody() const {
    if (isMover())
        return nullptr;
    // Read in place: trigger events ask on every enter and exit, and must not allocate.
    for (const SceneObject* o = &sceneObject(); o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()))
                if (!rb->destroyed() && rb->isActiveAndEnabled())
                    return rb;
    return nullptr;
}

void Collider::shapeChanged() {
    if (PhysicsWorld* w = runtime().findService<PhysicsWorld>())
        w->colliderShapeChanged(*this);
}

void Collider::describe(FieldList& f) {
    f.add("isTrigger", isTrigger);
}

void Collider::onEnable() {
    runtime().service<PhysicsWorld>().addCollider(*this);
}

// Without a physics world there is nothing to leave, so none is asked for.
void Collider::onDisable() {
    if (PhysicsWorld* w = runtime().findService<PhysicsWorld>())
        w->removeCollider(*this);
}

} // namespace engine
