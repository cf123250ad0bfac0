// Collider: the common base of the 3D collision shapes. A collider on an object (or under
// one) with a Rigidbody moves with that body; without one it is static geometry that still
// follows its transform when game code moves it. Triggers report enter/exit instead of
// colliding. The layer is the object's layer.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Unshared.h"

namespace engine {

namespace detail {
struct ColliderRecord;
}

class Rigidbody;

class Collider : public Component {
public:
    bool isTrigger = false;

    /// The object this collider sits on.
    SceneObject& object() const { return sceneObject(); }
    /// The topmost object above it (a car's root).
    SceneObject& root() const { return sceneObject().root(); }
    int layer() const { return sceneObject().layer(); }
    /// The rigid body this collider moves with; nullptr for static colliders.
    Rigidbody* attachedRigidbody() const;

    /// The shape in the object's local space.
    virtual ShapeDesc shape() const = 0;
    /// Call after changing shape fields of a live collider.
    void shapeChanged();

    void describe(FieldList& f) override;
    void onEnable() override;
    void onDisable() override;

protected:
    /// Capsule movers are colliders that move themselves.
    virtual bool isMover() const { return false; }

    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    detail::Unshared<detail::ColliderRecord> rec_;
};

} // namespace engine
