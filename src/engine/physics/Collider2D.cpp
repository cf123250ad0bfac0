/*
 * Registers a 2D shape with the 2D physics world while it is enabled, and finds the body that
 * carries it by climbing from its own object to the root.
 */
#include "engine/physics/Collider2D.h"

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

Rigidbody2D* Collider2D::attachedRigidbody() const {
    // Told at every contact: looked for without making a list.
    for (const SceneObject* o = &sceneObject(); o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* rb = dynamic_cast<Rigidbody2D*>(c.get()); rb && rb->isActiveAndEnabled())
                return rb;
    return nullptr;
}

// Listing offset here covers the derived shapes, which add only their own dimensions.
void Collider2D::describe(FieldList& f) {
    f.add("isTrigger", isTrigger);
    f.add("offset", offset);
}

void Collider2D::onEnable() {
    runtime().service<PhysicsWorld2D>().addCollider(*this);
}

void Collider2D::onDisable() {
    if (PhysicsWorld2D* w = runtime().findService<PhysicsWorld2D>())
        w->removeCollider(*this);
}

} // namespace engine
