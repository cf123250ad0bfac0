#include "engine/physics/Collider.h"

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Rigidbody* Collider::attachedRigidbody() const {
    if (isMover())
        return nullptr;
    for (const SceneObject* o = &sceneObject(); o; o = o->parent())
        for (Rigidbody* rb : o->getComponents<Rigidbody>())
            if (rb->isActiveAndEnabled())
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

void Collider::onDisable() {
    if (PhysicsWorld* w = runtime().findService<PhysicsWorld>())
        w->removeCollider(*this);
}

} // namespace engine
