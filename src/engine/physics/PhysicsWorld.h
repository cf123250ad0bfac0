// PhysicsWorld: the 3D physics service. Steps the rigid-body simulation once per fixed
// step, keeps colliders in step with their transforms, reports trigger enter/exit once per
// change (exit too when a collider is disabled or destroyed), keeps the layer collision
// matrix and answers ray casts.
//
// Trigger messages go to every active component on both colliders' objects (and on the
// rigid body's object when that is another one). A pair reports only when at least one side
// moves (a rigid body or a capsule mover) and the layer matrix lets the layers meet.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Service.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Ray.h"

#include <memory>
#include <vector>

namespace engine {

class Runtime;
class Collider;
class Rigidbody;
class CapsuleMover;

class PhysicsWorld : public Service {
public:
    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld() override;

    void fixedStep(float dt) override;

    Vector3 gravity() const { return gravity_; }
    void setGravity(Vector3 g);

    // --- layers --------------------------------------------------------------------------
    static constexpr int kLayerCount = 32;
    void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool getIgnoreLayerCollision(int layerA, int layerB) const;

    // --- queries -------------------------------------------------------------------------
    /// The nearest hit along the ray. `direction` need not be unit length. Triggers are hit
    /// unless `queryTriggers` is false. Colliders of `ignore` (a body's own wheels' rays)
    /// are skipped.
    bool raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                 float maxDistance = kUnlimitedDistance, std::uint32_t layerMask = kAllLayers,
                 bool queryTriggers = true, const Rigidbody* ignore = nullptr);
    bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kUnlimitedDistance,
                 std::uint32_t layerMask = kAllLayers, bool queryTriggers = true) {
        return raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, queryTriggers);
    }
    /// Every hit along the ray, nearest first.
    std::vector<RaycastHit> raycastAll(Vector3 origin, Vector3 direction,
                                       float maxDistance = kUnlimitedDistance,
                                       std::uint32_t layerMask = kAllLayers,
                                       bool queryTriggers = true);
    /// Longest ray the world answers ("no limit" is clamped to this).
    static constexpr float kMaxRayDistance = 5000.0f;

    /// Moves colliders whose transforms game code changed since the last step into place now,
    /// for queries made later in the same frame (steps do this by themselves).
    void syncTransforms();

    // --- used by the physics components ---------------------------------------------------
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void colliderShapeChanged(Collider& c);
    void addRigidbody(Rigidbody& rb);
    void removeRigidbody(Rigidbody& rb);
    /// Builds what was added since the last step (queries and steps call it).
    void rebuildIfNeeded();

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    [[maybe_unused]] Runtime& runtime_;
    Vector3 gravity_{0, -9.81f, 0};
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
