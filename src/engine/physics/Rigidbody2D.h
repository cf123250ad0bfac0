// Rigidbody2D: a 2D body. Dynamic bodies fall and collide and write x/y and the z angle back
// to the transform; kinematic and static bodies follow their transforms each step and only
// report contacts (they push nothing).
#pragma once

#include "engine/core/Component.h"
#include "engine/physics/Unshared.h"

namespace engine {

namespace detail {
struct Body2DRecord;
}

class Rigidbody2D : public Component {
    VQ_COMPONENT(Rigidbody2D)

    enum BodyType : int { Dynamic = 0, Kinematic = 1, Static = 2 };

    int bodyType = Dynamic;
    float mass = 1.0f;
    float gravityScale = 1.0f;
    bool freezeRotation = false;

    Vector2 velocity() const;
    void setVelocity(Vector2 v);

    void describe(FieldList& f) override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld2D;
    detail::Unshared<detail::Body2DRecord> rec_;
    Vector2 pendingVelocity_;
};

} // namespace engine
