// Private to the physics module: the Bullet objects behind colliders, rigid bodies and the
// world. Only the physics module's own files include it (its folder is not on anyone
// else's include path).
#pragma once

#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace engine::detail {

inline btVector3 bt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion bt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vector3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quaternion fromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

// Broadphase groups. Rigid bodies meet static geometry, other bodies and movers; the other
// collider objects exist for queries (ray casts, sweeps, trigger tests) only.
enum Group : int {
    kGroupBody = 1,    // a Rigidbody's compound
    kGroupSolid = 2,   // a static collider
    kGroupQuery = 4,   // a collider moving with a Rigidbody (the body collides for it)
    kGroupTrigger = 8, // a trigger volume
    kGroupMover = 16,  // a capsule mover
};

struct BodyRecord;

struct ColliderRecord {
    Collider* collider = nullptr;
    Ref<Collider> alive;
    std::uint64_t id = 0;
    ShapeDesc desc;
    Vector3 scale{1, 1, 1};
    bool mover = false;
    std::unique_ptr<btCollisionShape> shape; // the exact shape
    std::unique_ptr<btCollisionShape> hull;  // a mesh's convex hull when on a rigid body
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<float> verts; // scaled mesh positions, 3 per vertex
    std::vector<int> indices;
    btCollisionObject object;
    int group = 0;
    bool inWorld = false;
    BodyRecord* body = nullptr; // the body it moves with (triggers too)
    bool posed = false;
    Vector3 lastPos;
    Quaternion lastRot;
    std::uint64_t seenAt = 0; // the transform's stamp when lastPos and lastRot were read

    btCollisionShape* bodyShape() const { return hull ? hull.get() : shape.get(); }
    bool moving() const { return mover || body != nullptr; }
};

struct BodyRecord {
    Rigidbody* rb = nullptr;
    Ref<Rigidbody> alive;
    std::uint64_t id = 0;
    btCompoundShape compound{true, 0};
    btSphereShape placeholder{0.05f}; // a body without colliders still integrates
    std::unique_ptr<btRigidBody> body;
    bool inWorld = false;
    bool shapeDirty = true;
    bool created = false;
    Vector3 lastPos;
    Quaternion lastRot;
    std::uint64_t seenAt = 0; // the transform's stamp when lastPos and lastRot were read
    // Settings as last applied to the Bullet body.
    float mass = -1, drag = -1, angularDrag = -1;
    bool useGravity = true, kinematic = false;
    int constraints = -1;
    int continuous = -1;            // -1: not applied yet
    float sweepRadius = 0;          // continuous bodies: a sphere inside the body's thinnest extent
    btVector3 sweepCentre{0, 0, 0}; // ... at the middle of its shapes, in the body's frame
    btVector3 stepStart{0, 0, 0};
    bool movedByStep = false; // the last step wrote its pose back to the transform
};

/// The dynamics world with two passes that skip what is asleep. Bullet's own passes visit
/// every object each step: they refresh the bounds of every static collider and sleeping
/// prop, and predict the motion of sleeping bodies (which stand still). Here the step's
/// bounds pass refreshes only the rigid bodies that are awake (colliders get new bounds when
/// they are placed or moved: `syncCollider`, `placeMover`), and the prediction pass skips
/// sleeping bodies; for everything awake both do what Bullet's do.
class StepWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override;

protected:
    void predictUnconstraintMotion(btScalar timeStep) override;
};

/// Broadphase pairs: the group masks, then the layer matrix; static-static never pairs.
struct PairFilter : btOverlapFilterCallback {
    const std::uint32_t* ignore = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct SweepHit {
    float distance = 0;
    Vector3 normal;
    Vector3 point;
};

struct TriggerPair {
    Ref<Collider> a, b;
};

} // namespace engine::detail

namespace engine {

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    detail::StepWorld world{&dispatcher, &broadphase, &solver, &config};
    detail::PairFilter filter;
    std::uint32_t ignore[kLayerCount] = {};

    // Registration order, so every run builds the same world.
    std::vector<std::unique_ptr<detail::ColliderRecord>> colliders;
    std::vector<std::unique_ptr<detail::BodyRecord>> bodies;
    std::uint64_t nextId = 1;
    bool dirty = false;
    float fixedDt = 1.0f / 120.0f;
    // The trigger overlaps of the last step, sorted by the pair of collider ids.
    using TriggerEntry = std::pair<std::pair<std::uint64_t, std::uint64_t>, detail::TriggerPair>;
    std::vector<TriggerEntry> pairs;
    // updateTriggers' buffers, kept (and swapped with `pairs`) so a step allocates nothing.
    std::vector<detail::ColliderRecord*> triggerFound;
    std::vector<TriggerEntry> triggerNow;
    std::vector<detail::TriggerPair> triggerEntered, triggerExited;
    std::vector<Ref<Component>> triggerListeners;
    bool delivering = false;

    void rebuild();
    void buildShape(detail::ColliderRecord& r);
    void buildBody(detail::BodyRecord& b);
    void applySettings(detail::BodyRecord& b);
    void placeObject(detail::ColliderRecord& r, int group);
    void syncCollider(detail::ColliderRecord& r, bool force = false);
    btTransform bodyFrame(const detail::BodyRecord& b) const;
    btTransform colliderPose(const detail::ColliderRecord& r) const;
    detail::BodyRecord* resolveBody(const detail::ColliderRecord& r) const;
    void detachFromBody(detail::ColliderRecord& r);
    void removePairsOf(std::uint64_t id, std::vector<detail::TriggerPair>& exits);
    void updateTriggers();
    void deliver(const std::vector<detail::TriggerPair>& events, bool enter);
    void sweepContinuous(detail::BodyRecord& b);
    bool layersMeet(int a, int b) const { return ((ignore[a & 31] >> (b & 31)) & 1u) == 0; }

    // Capsule mover support.
    bool sweep(const detail::ColliderRecord& self, Vector3 from, Vector3 dir, float distance,
               detail::SweepHit& hit);
    Vector3 recover(detail::ColliderRecord& self, Vector3 center);
    void placeMover(detail::ColliderRecord& self, Vector3 center);
};

namespace detail {

// Shared by the physics module's files.
constexpr int kQueryGroups = kGroupSolid | kGroupQuery | kGroupMover;

inline Vector3 absScale(Vector3 s) {
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

inline ColliderRecord* recordOf(const btCollisionObject* o) {
    return static_cast<ColliderRecord*>(o->getUserPointer());
}

} // namespace detail

} // namespace engine
