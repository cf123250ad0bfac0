// Collider2D: the common base of the 2D shapes (x/y plane of the object's transform). With a
// Rigidbody2D on the object or above it the shape moves with that body; without one it is
// static. A contact beginning is told to both objects as onContact2DBegin(other).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Unshared.h"

#include <string>

namespace engine {

namespace detail {
struct Collider2DRecord;
}

class Rigidbody2D;

struct Shape2D {
    enum class Kind { Box, Circle };
    Kind kind = Kind::Box;
    Vector2 offset;
    Vector2 size{1, 1};
    float radius = 0.5f;
};

class Collider2D : public Component {
public:
    bool isTrigger = false;
    Vector2 offset;

    SceneObject& object() const { return sceneObject(); }
    const std::string& tag() const { return sceneObject().tag(); }
    Rigidbody2D* attachedRigidbody() const;

    virtual Shape2D shape() const = 0;

    void describe(FieldList& f) override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld2D;
    detail::Unshared<detail::Collider2DRecord> rec_;
};

} // namespace engine
