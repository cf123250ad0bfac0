// Queries: ray casts (with the UV at a mesh hit), the capsule mover's sweeps and its
// push out of overlaps.
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletWorld.h"
#include "engine/render/Mesh.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

namespace engine {

using namespace detail;

namespace {

// Filters what a ray may hit and records the crossings. Normally only the nearest stays, in best;
// with all set, each reported crossing goes into hits, in no promised order.
struct RayCallback : btCollisionWorld::RayResultCallback {
    struct Raw {
        const btCollisionObject* object = nullptr;
        float fraction = 1;
        btVector3 normal;
        int triangle = -1;
    };
    int groups = kQueryGroups;
    std::uint32_t layerMask = kAllLayers;
    const BodyRecord* ignoreBody = nullptr;
    bool all = false;
    Raw best;
    std::vector<Raw> hits;

    // The default convex ray test drifts by tenths of a unit on large boxes (a road);
    // the GJK cast is exact.
    RayCallback() { m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest; }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(proxy->m_collisionFilterGroup & groups))
            return false;
        // The user index serves as the layer number: layer 3 passes when bit 3 (value 8) of the
        // mask is set. Masking with 31 keeps the shift within 32 bits.
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!((layerMask >> (o->getUserIndex() & 31)) & 1u))
            return false;
        // The null test comes first; without it, colliders with no body would match a null
        // ignoreBody and be dropped.
        if (ignoreBody && recordOf(o)->body == ignoreBody)
            return false;
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        Raw h;
        h.object = r.m_collisionObject;
        h.fraction = r.m_hitFraction;
        h.normal = normalInWorld
                       ? r.m_hitNormalLocal
                       : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Without shape info there is no triangle; -1 makes fillMeshHit leave the triangle fields
        // alone.
        h.triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        if (all) {
            hits.push_back(h);
            // An unchanged fraction keeps the ray at full length, so farther objects are still
            // reported. hasHit() stays false in this mode, so raycastAll reads hits instead.
            return m_closestHitFraction;
        }
        best = h;
        // hasHit() tests this member, and the smaller fraction lets Bullet pass over whatever lies
        // farther.
        m_collisionObject = r.m_collisionObject;
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

// Ray against one triangle (both faces): distance along the ray and barycentric (u, v).
bool rayTriangle(const btVector3& o, const btVector3& d, const btVector3& a, const btVector3& b,
                 const btVector3& c, float& t, float& u, float& v) {
    // The Möller–Trumbore test. The sign of det is not checked, which is why both faces count; a
    // det near zero means the ray runs parallel to the triangle. Whether u and v lie inside it is
    // left to the caller, which passes a triangle Bullet has already hit.
    btVector3 e1 = b - a, e2 = c - a;
    btVector3 p = d.cross(e2);
    float det = e1.dot(p);
    if (std::fabs(det) < 1e-12f)
        return false;
    float inv = 1.0f / det;
    btVector3 s = o - a;
    u = s.dot(p) * inv;
    btVector3 q = s.cross(e1);
    v = d.dot(q) * inv;
    t = e2.dot(q) * inv;
    return true;
}

// Mesh colliders: the exact crossing with the triangle hit, its texture coordinate and mesh.
void fillMeshHit(const ColliderRecord& r, Vector3 origin, Vector3 dir, int tri, RaycastHit& hit) {
    hit.mesh = r.desc.mesh;
    const Mesh* m = r.desc.mesh.get();
    // The mesh is already set here; an unusable triangle index leaves the distance and point from
    // the ray test in place.
    if (!m || tri < 0 || tri >= static_cast<int>(r.indices.size() / 3))
        return;
    hit.triangleIndex = tri;
    const btTransform& pose = r.object.getWorldTransform();
    // Brings the ray into the mesh's space instead of moving three corners out. The transposed
    // rotation is its inverse and keeps lengths, so t is also the distance in the world when dir
    // has length one.
    btVector3 lo = pose.invXform(bt(origin));
    btVector3 ld = pose.getBasis().transpose() * bt(dir);
    int i0 = r.indices[tri * 3], i1 = r.indices[tri * 3 + 1], i2 = r.indices[tri * 3 + 2];
    auto vert = [&](int i) {
        return btVector3(r.verts[i * 3], r.verts[i * 3 + 1], r.verts[i * 3 + 2]);
    };
    float t = 0, u = 0, v = 0;
    if (!rayTriangle(lo, ld, vert(i0), vert(i1), vert(i2), t, u, v) || t < 0)
        return;
    // Sharper than the broadphase's fraction of a long ray.
    hit.distance = t;
    hit.point = origin + dir * t;
    // Needs one coordinate per vertex, as the corner indices are used for both. With u and v at
    // 0.25, w is 0.5: corners (0,0), (1,0) and (0,1) give (0.25, 0.25).
    if (m->uvs.size() >= m->vertexCount()) {
        Vector2 a = m->uvs[i0], b = m->uvs[i1], c = m->uvs[i2];
        float w = 1 - u - v;
        hit.textureCoord = {a.x * w + b.x * u + c.x * v, a.y * w + b.y * u + c.y * v};
    }
}

/// Whether a sweep or overlap test of the collider `self` considers what `proxy` holds:
/// a queryable object other than itself, on a layer that meets its own.
bool meetsCollider(const PhysicsWorld::Impl& world, const ColliderRecord& self,
                   const btBroadphaseProxy* proxy) {
    if (!(proxy->m_collisionFilterGroup & kQueryGroups))
        return false;
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // Otherwise the mover would collide with its own capsule, which sits where the sweep starts.
    if (o == &self.object)
        return false;
    return world.layersMeet(self.object.getUserIndex(), o->getUserIndex());
}

// Keeps the closest surface that faces against the motion. The world, self and dir must be set
// before the sweep, since the filters read them unchecked.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    const PhysicsWorld::Impl* world = nullptr;
    const ColliderRecord* self = nullptr;
    btVector3 dir;

    SweepCallback(const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return meetsCollider(*world, *self, proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        // Compared with dir in world axes. Walking along (1,0,0) on a floor with normal (0,1,0)
        // gives 0 and is ignored; moving straight down gives -1 and counts. An ignored hit leaves
        // the closest fraction alone, so a real obstacle farther on is still found.
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                          r.m_hitNormalLocal;
        // Surfaces we slide along or move away from do not stop the move.
        if (n.dot(dir) > -1e-4f)
            return 1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
};

// Remembers only the deepest overlap, as a depth and the direction that leads the mover out of it.
struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld::Impl* world = nullptr;
    const ColliderRecord* self = nullptr;
    float deepest = 0;
    btVector3 push{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return meetsCollider(*world, *self, proxy);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        float d = cp.getDistance();
        // Overlap is a negative distance, so smaller means deeper; the starting value of deepest
        // sets how much overlap is tolerated.
        if (d < deepest) {
            deepest = d;
            // The normal points from B to A: push the mover along it when it is A.
            push = w0->getCollisionObject() == &self->object ? cp.m_normalWorldOnB
                                                             : -cp.m_normalWorldOnB;
        }
        return 0;
    }
};

} // namespace

// --- RaycastHit --------------------------------------------------------------------------

Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}
Transform& RaycastHit::transform() const {
    // Call this only on a hit that has a collider; unlike rigidbody(), it does not test for null.
    return collider->transform();
}

// Sweeps the collider's shape, unrotated, from one center to another. The shape must be convex, as
// the cast is not checked, and dir must have length one for the distance to be in world units.
// When nothing is hit, the result argument is left untouched.
bool PhysicsWorld::Impl::sweep(const ColliderRecord& self, Vector3 from, Vector3 dir,
                               float distance, SweepHit& hit) {
    auto* shape = static_cast<const btConvexShape*>(self.shape.get());
    btTransform a(btQuaternion::getIdentity(), bt(from));
    btTransform b(btQuaternion::getIdentity(), bt(from + dir * distance));
    SweepCallback cb(a.getOrigin(), b.getOrigin());
    cb.world = this;
    cb.self = &self;
    cb.dir = bt(dir);
    world.convexSweepTest(shape, a, b, cb, 0);
    if (!cb.hasHit())
        return false;
    // The fraction covers the whole path: 0.25 of a sweep of 2 is a distance of 0.5.
    hit.distance = cb.m_closestHitFraction * distance;
    hit.normal = fromBt(cb.m_hitNormalWorld).normalized();
    hit.point = fromBt(cb.m_hitPointWorld);
    return true;
}

// The identity rotation keeps the capsule upright however its object is turned. Refreshing the
// bounds at once lets the next contact test find the neighbours of the new place; outside the
// world there are none to refresh.
void PhysicsWorld::Impl::placeMover(ColliderRecord& self, Vector3 center) {
    self.object.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
    if (self.inWorld)
        world.updateSingleAabb(&self.object);
}

// Pushes the capsule out of its deepest overlap, then tests again, since leaving one surface may
// press it into another. Four passes bound the cost in a tight spot, where some overlap may
// remain. The last push is not placed in the world here; move() does that with its final position.
Vector3 PhysicsWorld::Impl::recover(ColliderRecord& self, Vector3 center) {
    for (int i = 0; i < 4; ++i) {
        placeMover(self, center);
        PenetrationCallback cb;
        cb.world = this;
        cb.self = &self;
        // Overlaps up to 0.0001 are tolerated, so resting contact does not cause endless small
        // pushes.
        cb.deepest = -1e-4f;
        world.contactTest(&self.object, cb);
        if (cb.deepest >= -1e-4f)
            break;
        // The depth is negative: -0.05 with an upward push raises the center by 0.05.
        center += fromBt(cb.push) * (-cb.deepest);
    }
    return center;
}

bool PhysicsWorld::raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                           std::uint32_t layerMask, bool queryTriggers, const Rigidbody* ignore) {
    float len = direction.magnitude();
    // A direction without length cannot be normalized; the negated comparison also turns away a
    // NaN distance.
    if (len < 1e-12f || !(maxDistance > 0))
        return false;
    Impl& im = *impl_;
    // Pending changes are applied first, so the ray sees the current colliders.
    im.rebuild();
    Vector3 dir = direction / len;
    // Capping the reach keeps the end point finite even for an infinite maxDistance.
    float reach = std::min(maxDistance, kMaxRayDistance);
    btVector3 from = bt(origin), to = bt(origin + dir * reach);
    RayCallback cb;
    cb.layerMask = layerMask;
    if (queryTriggers)
        cb.groups |= kGroupTrigger;
    cb.ignoreBody = ignore ? ignore->rec_.p : nullptr;
    im.world.rayTest(from, to, cb);
    if (!cb.hasHit())
        return false;
    ColliderRecord* r = recordOf(cb.best.object);
    // Clears what an earlier query may have left, such as a mesh or triangle that this hit does
    // not set.
    hit = RaycastHit{};
    hit.collider = r->collider;
    hit.distance = cb.best.fraction * reach;
    hit.point = origin + dir * hit.distance;
    hit.normal = fromBt(cb.best.normal).normalized();
    // Runs last, as it may replace the distance and point with the exact crossing.
    if (r->desc.kind == ShapeDesc::Kind::Mesh)
        fillMeshHit(*r, origin, dir, cb.best.triangle, hit);
    return true;
}

// Works like raycast but gathers every collider along the ray, nearest first; a bad direction or
// distance gives an empty list.
std::vector<RaycastHit> PhysicsWorld::raycastAll(Vector3 origin, Vector3 direction,
                                                 float maxDistance, std::uint32_t layerMask,
                                                 bool queryTriggers) {
    std::vector<RaycastHit> out;
    float len = direction.magnitude();
    if (len < 1e-12f || !(maxDistance > 0))
        return out;
    Impl& im = *impl_;
    im.rebuild();
    Vector3 dir = direction / len;
    float reach = std::min(maxDistance, kMaxRayDistance);
    RayCallback cb;
    cb.all = true;
    cb.layerMask = layerMask;
    if (queryTriggers)
        cb.groups |= kGroupTrigger;
    im.world.rayTest(bt(origin), bt(origin + dir * reach), cb);
    for (auto& h : cb.hits) {
        ColliderRecord* r = recordOf(h.object);
        RaycastHit hit;
        hit.collider = r->collider;
        hit.distance = h.fraction * reach;
        hit.point = origin + dir * hit.distance;
        hit.normal = fromBt(h.normal).normalized();
        if (r->desc.kind == ShapeDesc::Kind::Mesh)
            fillMeshHit(*r, origin, dir, h.triangle, hit);
        // One answer per collider: its nearest crossing.
        auto same = std::find_if(out.begin(), out.end(),
                                 [&](const RaycastHit& o) { return o.collider == hit.collider; });
        // A mesh can be crossed through several triangles: crossings at 7 and then 4 leave one
        // entry at 4. Comparing after the mesh refinement uses the exact distances.
        if (same == out.end())
            out.push_back(std::move(hit));
        else if (hit.distance < same->distance)
            *same = std::move(hit);
    }
    // Sorted at the end because Bullet reports crossings in no set order; equal distances keep the
    // order in which they were found.
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return out;
}
} // namespace engine
