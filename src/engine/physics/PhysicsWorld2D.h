// PhysicsWorld2D: the 2D physics service (the phone mini-game's contacts). Steps once per
// fixed step; contacts that began during a step are told to both objects right after it, in
// the order they began, so hooks may destroy objects or change the game at once.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Service.h"

#include <memory>

namespace engine {

class Runtime;
class Collider2D;
class Rigidbody2D;

class PhysicsWorld2D : public Service {
public:
    explicit PhysicsWorld2D(Runtime& runtime);
    ~PhysicsWorld2D() override;

    void fixedStep(float dt) override;

    Vector2 gravity() const { return gravity_; }
    void setGravity(Vector2 g);
    /// Scene units per physics metre: set it before building when the scene works in pixels.
    float unitsPerMeter = 1.0f;

    // --- used by the 2D components --------------------------------------------------------
    void addCollider(Collider2D& c);
    void removeCollider(Collider2D& c);
    void addRigidbody(Rigidbody2D& rb);
    void removeRigidbody(Rigidbody2D& rb);
    Vector2 velocityOf(const Rigidbody2D& rb) const;
    void setVelocityOf(Rigidbody2D& rb, Vector2 v);

    struct Impl;

private:
    [[maybe_unused]] Runtime& runtime_;
    Vector2 gravity_{0, -9.81f};
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
