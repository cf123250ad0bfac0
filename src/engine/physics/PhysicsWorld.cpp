#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Runtime.h"
#include "engine/physics/BulletInternal.h"
#include "engine/physics/CapsuleMover.h"
#include "engine/render/Mesh.h"

#include <BulletCollision/CollisionShapes/btShapeHull.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

using namespace detail;

namespace {

constexpr int kQueryGroups = kGroupSolid | kGroupQuery | kGroupMover;

Vector3 absScale(Vector3 s) {
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

ColliderRecord* recordOf(const btCollisionObject* o) {
    return static_cast<ColliderRecord*>(o->getUserPointer());
}

// Every active component of an object (and of the rigid body's object) hears a trigger change.
void sendTo(SceneObject& target, Collider& other, bool enter) {
    std::vector<Ref<Component>> list;
    list.reserve(target.components().size());
    for (auto& c : target.components())
        list.emplace_back(c.get());
    for (auto& ref : list) {
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled() || !other.liveness()->alive)
            continue;
        if (enter)
            c->onTriggerEnter(other);
        else
            c->onTriggerExit(other);
    }
}

void sendBoth(Collider& self, Collider& other, bool enter) {
    Ref<SceneObject> selfObj(&self.object());
    Ref<SceneObject> bodyObj;
    if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->sceneObject() != &self.object())
        bodyObj.reset(&rb->sceneObject());
    if (SceneObject* o = selfObj.get())
        sendTo(*o, other, enter);
    if (SceneObject* o = bodyObj.get())
        sendTo(*o, other, enter);
}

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
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!((layerMask >> (o->getUserIndex() & 31)) & 1u))
            return false;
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
        h.triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        if (all) {
            hits.push_back(h);
            return m_closestHitFraction;
        }
        best = h;
        m_collisionObject = r.m_collisionObject;
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

// Ray against one triangle (both faces): distance along the ray and barycentric (u, v).
bool rayTriangle(const btVector3& o, const btVector3& d, const btVector3& a, const btVector3& b,
                 const btVector3& c, float& t, float& u, float& v) {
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
    if (!m || tri < 0 || tri >= static_cast<int>(r.indices.size() / 3))
        return;
    hit.triangleIndex = tri;
    const btTransform& pose = r.object.getWorldTransform();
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
    if (m->uvs.size() >= m->vertexCount()) {
        Vector2 a = m->uvs[i0], b = m->uvs[i1], c = m->uvs[i2];
        float w = 1 - u - v;
        hit.textureCoord = {a.x * w + b.x * u + c.x * v, a.y * w + b.y * u + c.y * v};
    }
}

struct TriggerCallback : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld::Impl* world = nullptr;
    const ColliderRecord* self = nullptr;
    std::vector<ColliderRecord*> found;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(proxy->m_collisionFilterGroup & (kQueryGroups | kGroupTrigger)))
            return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const ColliderRecord* other = recordOf(o);
        if (other == self || !(self->moving() || other->moving()))
            return false;
        if (self->body && self->body == other->body)
            return false;
        return world->layersMeet(self->object.getUserIndex(), o->getUserIndex());
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() > 0)
            return 0;
        const btCollisionObject* o = w0->getCollisionObject() == &self->object
                                         ? w1->getCollisionObject()
                                         : w0->getCollisionObject();
        ColliderRecord* other = recordOf(o);
        if (std::find(found.begin(), found.end(), other) == found.end())
            found.push_back(other);
        return 0;
    }
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    const PhysicsWorld::Impl* world = nullptr;
    const ColliderRecord* self = nullptr;
    btVector3 dir;

    SweepCallback(const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(proxy->m_collisionFilterGroup & kQueryGroups))
            return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == &self->object)
            return false;
        return world->layersMeet(self->object.getUserIndex(), o->getUserIndex());
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                          r.m_hitNormalLocal;
        // Surfaces we slide along or move away from do not stop the move.
        if (n.dot(dir) > -1e-4f)
            return 1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
};

struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld::Impl* world = nullptr;
    const ColliderRecord* self = nullptr;
    float deepest = 0;
    btVector3 push{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(proxy->m_collisionFilterGroup & kQueryGroups))
            return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == &self->object)
            return false;
        return world->layersMeet(self->object.getUserIndex(), o->getUserIndex());
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        float d = cp.getDistance();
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
    return collider->transform();
}

// --- filter ------------------------------------------------------------------------------

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    if (o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject())
        return false;
    return ((ignore[o0->getUserIndex() & 31] >> (o1->getUserIndex() & 31)) & 1u) == 0;
}

// --- Impl --------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
    filter.ignore = ignore;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(bt(o.gravity()));
}

PhysicsWorld::Impl::~Impl() {
    for (auto& b : bodies) {
        if (b->inWorld)
            world.removeRigidBody(b->body.get());
        if (Rigidbody* rb = b->alive.get())
            rb->rec_.p = nullptr;
    }
    for (auto& r : colliders) {
        if (r->inWorld)
            world.removeCollisionObject(&r->object);
        if (Collider* c = r->alive.get())
            c->rec_.p = nullptr;
    }
}

btTransform PhysicsWorld::Impl::colliderPose(const ColliderRecord& r) const {
    const Transform& t = r.collider->transform();
    Quaternion q = t.rotation();
    Vector3 offset = q * Vector3::scale(r.scale, r.desc.center);
    if (r.mover) // movers stay upright whatever the object's rotation
        q = Quaternion::identity();
    return btTransform(bt(q), bt(t.position() + offset));
}

btTransform PhysicsWorld::Impl::bodyFrame(const BodyRecord& b) const {
    const Transform& t = b.rb->transform();
    Quaternion q = t.rotation();
    Vector3 p = t.position() + q * Vector3::scale(t.lossyScale(), b.rb->centerOfMass);
    return btTransform(bt(q), bt(p));
}

BodyRecord* PhysicsWorld::Impl::resolveBody(const ColliderRecord& r) const {
    if (r.mover)
        return nullptr;
    for (const SceneObject* o = &r.collider->object(); o; o = o->parent()) {
        for (Rigidbody* rb : o->getComponents<Rigidbody>())
            if (rb->rec_.p)
                return rb->rec_.p;
    }
    return nullptr;
}

void PhysicsWorld::Impl::buildShape(ColliderRecord& r) {
    r.shape.reset();
    r.hull.reset();
    r.meshArray.reset();
    r.verts.clear();
    r.indices.clear();
    r.desc = r.collider->shape();
    r.scale = absScale(r.collider->transform().lossyScale());
    const ShapeDesc& d = r.desc;
    Vector3 s = r.scale;
    switch (d.kind) {
    case ShapeDesc::Kind::Box:
        r.shape = std::make_unique<btBoxShape>(bt(absScale(Vector3::scale(d.size, s)) * 0.5f));
        break;
    case ShapeDesc::Kind::Sphere:
        r.shape = std::make_unique<btSphereShape>(d.radius * std::max({s.x, s.y, s.z}));
        break;
    case ShapeDesc::Kind::Capsule: {
        float radius = d.radius * std::max(s.x, s.z);
        float cylinder = std::max(0.0f, d.height * s.y - 2 * radius);
        r.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
        break;
    }
    case ShapeDesc::Kind::Mesh: {
        const Mesh* m = d.mesh.get();
        if (!m || m->triangleCount() == 0 || m->vertexCount() == 0) {
            r.shape = std::make_unique<btEmptyShape>();
            break;
        }
        r.verts.reserve(m->vertexCount() * 3);
        for (Vector3 p : m->positions) {
            Vector3 q = Vector3::scale(p, s);
            r.verts.insert(r.verts.end(), {q.x, q.y, q.z});
        }
        r.indices.assign(m->triangles.begin(), m->triangles.begin() + m->triangleCount() * 3);
        btIndexedMesh im;
        im.m_numTriangles = static_cast<int>(m->triangleCount());
        im.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(r.indices.data());
        im.m_triangleIndexStride = 3 * sizeof(int);
        im.m_numVertices = static_cast<int>(m->vertexCount());
        im.m_vertexBase = reinterpret_cast<const unsigned char*>(r.verts.data());
        im.m_vertexStride = 3 * sizeof(float);
        im.m_indexType = PHY_INTEGER;
        im.m_vertexType = PHY_FLOAT;
        r.meshArray = std::make_unique<btTriangleIndexVertexArray>();
        r.meshArray->addIndexedMesh(im, PHY_INTEGER);
        r.shape = std::make_unique<btBvhTriangleMeshShape>(r.meshArray.get(), true);
        // On a rigid body the mesh collides as its convex hull, simplified when large.
        btConvexHullShape full(r.verts.data(), static_cast<int>(m->vertexCount()),
                               3 * sizeof(float));
        if (m->vertexCount() > 64) {
            btShapeHull simple(&full);
            simple.buildHull(full.getMargin());
            r.hull = std::make_unique<btConvexHullShape>(
                reinterpret_cast<const btScalar*>(simple.getVertexPointer()), simple.numVertices(),
                sizeof(btVector3));
        } else {
            r.hull = std::make_unique<btConvexHullShape>(
                r.verts.data(), static_cast<int>(m->vertexCount()), 3 * sizeof(float));
        }
        break;
    }
    }
    r.object.setCollisionShape(r.shape.get());
}

void PhysicsWorld::Impl::placeObject(ColliderRecord& r, int group) {
    if (r.inWorld)
        world.removeCollisionObject(&r.object);
    r.group = group;
    int flags = 0, mask = 0;
    switch (group) {
    case kGroupSolid:
        flags = btCollisionObject::CF_STATIC_OBJECT;
        mask = kGroupBody;
        break;
    case kGroupMover:
        flags = btCollisionObject::CF_KINEMATIC_OBJECT;
        mask = kGroupBody;
        break;
    default: // query objects and triggers: seen by queries only
        flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
        break;
    }
    r.object.setCollisionFlags(flags);
    r.object.setUserPointer(&r);
    r.object.setUserIndex(r.collider->layer() & 31);
    r.object.setActivationState(DISABLE_DEACTIVATION);
    syncCollider(r, true);
    world.addCollisionObject(&r.object, group, mask);
    r.inWorld = true;
}

void PhysicsWorld::Impl::syncCollider(ColliderRecord& r, bool force) {
    const Transform& t = r.collider->transform();
    r.object.setUserIndex(r.collider->layer() & 31); // layer changes reach queries at once
    Vector3 p = t.position();
    Quaternion q = t.rotation();
    if (!force && r.posed && p == r.lastPos && q == r.lastRot)
        return;
    r.posed = true;
    r.lastPos = p;
    r.lastRot = q;
    r.object.setWorldTransform(colliderPose(r));
    if (r.inWorld)
        world.updateSingleAabb(&r.object);
}

void PhysicsWorld::Impl::detachFromBody(ColliderRecord& r) {
    BodyRecord* b = r.body;
    if (!b)
        return;
    // Take the body out of the world first so no cached contact refers to the old shape.
    if (b->inWorld) {
        world.removeRigidBody(b->body.get());
        b->inWorld = false;
    }
    b->compound.removeChildShape(r.bodyShape());
    b->shapeDirty = true;
    r.body = nullptr;
    dirty = true;
}

void PhysicsWorld::Impl::applySettings(BodyRecord& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    if (rb.mass != b.mass || rb.isKinematic != b.kinematic) {
        b.mass = rb.mass;
        b.kinematic = rb.isKinematic;
        if (rb.isKinematic) {
            body.setCollisionFlags(body.getCollisionFlags() |
                                   btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(0, btVector3(0, 0, 0));
            body.setActivationState(DISABLE_DEACTIVATION);
        } else {
            body.setCollisionFlags(body.getCollisionFlags() &
                                   ~btCollisionObject::CF_KINEMATIC_OBJECT);
            float m = std::max(rb.mass, 1e-4f);
            btVector3 inertia(0, 0, 0);
            if (b.compound.getNumChildShapes() > 0)
                b.compound.calculateLocalInertia(m, inertia);
            else
                inertia.setValue(0.1f * m, 0.1f * m, 0.1f * m);
            body.setMassProps(m, inertia);
            body.setActivationState(ACTIVE_TAG);
        }
        body.updateInertiaTensor();
        b.useGravity = !rb.useGravity; // force the gravity update below
    }
    if (rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
        // Bullet damps by (1 - d)^dt; pick d so one step scales by 1 / (1 + drag * dt).
        auto convert = [this](float drag) {
            float keep = 1.0f / (1.0f + std::max(0.0f, drag) * fixedDt);
            return std::clamp(1.0f - std::pow(keep, 1.0f / fixedDt), 0.0f, 1.0f);
        };
        body.setDamping(convert(rb.drag), convert(rb.angularDrag));
    }
    if (rb.useGravity != b.useGravity) {
        b.useGravity = rb.useGravity;
        if (rb.useGravity) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(world.getGravity());
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
    }
    if (rb.constraints != b.constraints) {
        b.constraints = rb.constraints;
        int c = rb.constraints;
        body.setLinearFactor(btVector3(c & Rigidbody::FreezePositionX ? 0 : 1,
                                       c & Rigidbody::FreezePositionY ? 0 : 1,
                                       c & Rigidbody::FreezePositionZ ? 0 : 1));
        body.setAngularFactor(btVector3(c & Rigidbody::FreezeRotationX ? 0 : 1,
                                        c & Rigidbody::FreezeRotationY ? 0 : 1,
                                        c & Rigidbody::FreezeRotationZ ? 0 : 1));
    }
}

void PhysicsWorld::Impl::buildBody(BodyRecord& b) {
    if (b.inWorld) {
        world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    while (b.compound.getNumChildShapes() > 0)
        b.compound.removeChildShapeByIndex(b.compound.getNumChildShapes() - 1);
    btTransform frame = bodyFrame(b);
    btTransform inverse = frame.inverse();
    for (auto& r : colliders)
        if (r->body == &b && r->group == kGroupQuery)
            b.compound.addChildShape(inverse * colliderPose(*r), r->bodyShape());
    btCollisionShape* shape = b.compound.getNumChildShapes() > 0
                                  ? static_cast<btCollisionShape*>(&b.compound)
                                  : static_cast<btCollisionShape*>(&b.placeholder);
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape);
        b.body = std::make_unique<btRigidBody>(info);
    } else {
        b.body->setCollisionShape(shape);
    }
    b.body->setUserPointer(b.rb);
    b.body->setUserIndex(b.rb->sceneObject().layer() & 31);
    b.body->setWorldTransform(frame);
    b.body->setInterpolationWorldTransform(frame);
    b.mass = -1; // settings apply afresh for the new shape
    b.drag = -1;
    b.constraints = -1;
    applySettings(b);
    int mask = shape == &b.placeholder ? 0 : (kGroupBody | kGroupSolid | kGroupMover);
    world.addRigidBody(b.body.get(), kGroupBody, mask);
    b.useGravity = !b.rb->useGravity; // addRigidBody resets gravity: apply ours again
    applySettings(b);
    b.inWorld = true;
    if (!b.created) {
        b.created = true;
        b.body->setLinearVelocity(bt(b.rb->pendingVelocity_));
        b.body->setAngularVelocity(bt(b.rb->pendingAngularVelocity_));
    }
    b.lastPos = b.rb->transform().position();
    b.lastRot = b.rb->transform().rotation();
    b.shapeDirty = false;
}

void PhysicsWorld::Impl::rebuild() {
    if (!dirty)
        return;
    dirty = false;
    for (auto& r : colliders) {
        if (!r->shape)
            buildShape(*r);
        bool trigger = r->collider->isTrigger && !r->mover;
        BodyRecord* want = resolveBody(*r);
        int group = r->mover  ? kGroupMover
                    : trigger ? kGroupTrigger
                    : want    ? kGroupQuery
                              : kGroupSolid;
        if (want == r->body && group == r->group && r->inWorld)
            continue;
        if (r->body && r->group == kGroupQuery)
            detachFromBody(*r);
        r->body = want;
        if (want && group == kGroupQuery)
            want->shapeDirty = true;
        placeObject(*r, group);
    }
    for (auto& b : bodies)
        if (b->shapeDirty || !b->inWorld)
            buildBody(*b);
    dirty = false;
}

void PhysicsWorld::Impl::removePairsOf(std::uint64_t id, std::vector<TriggerPair>& exits) {
    for (auto it = pairs.begin(); it != pairs.end();) {
        if (it->first.first == id || it->first.second == id) {
            exits.push_back(it->second);
            it = pairs.erase(it);
        } else {
            ++it;
        }
    }
}

void PhysicsWorld::Impl::deliver(const std::vector<TriggerPair>& events, bool enter) {
    for (const TriggerPair& e : events) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b)
            continue;
        sendBoth(*a, *b, enter);
        if ((a = e.a.get()) && (b = e.b.get()))
            sendBoth(*b, *a, enter);
    }
}

void PhysicsWorld::Impl::updateTriggers() {
    std::map<std::pair<std::uint64_t, std::uint64_t>, TriggerPair> now;
    for (auto& r : colliders) {
        if (r->group != kGroupTrigger || !r->inWorld)
            continue;
        TriggerCallback cb;
        cb.world = this;
        cb.self = r.get();
        world.contactTest(&r->object, cb);
        for (ColliderRecord* o : cb.found) {
            auto key = std::minmax(r->id, o->id);
            ColliderRecord* first = r->id < o->id ? r.get() : o;
            ColliderRecord* second = r->id < o->id ? o : r.get();
            now.emplace(
                key, TriggerPair{Ref<Collider>(first->collider), Ref<Collider>(second->collider)});
        }
    }
    std::vector<TriggerPair> entered, exited;
    for (auto& [key, pair] : now)
        if (!pairs.count(key))
            entered.push_back(pair);
    for (auto& [key, pair] : pairs)
        if (!now.count(key))
            exited.push_back(pair);
    pairs = std::move(now);
    deliver(exited, false);
    deliver(entered, true);
}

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
    hit.distance = cb.m_closestHitFraction * distance;
    hit.normal = fromBt(cb.m_hitNormalWorld).normalized();
    hit.point = fromBt(cb.m_hitPointWorld);
    return true;
}

void PhysicsWorld::Impl::placeMover(ColliderRecord& self, Vector3 center) {
    self.object.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
    if (self.inWorld)
        world.updateSingleAabb(&self.object);
}

Vector3 PhysicsWorld::Impl::recover(ColliderRecord& self, Vector3 center) {
    for (int i = 0; i < 4; ++i) {
        placeMover(self, center);
        PenetrationCallback cb;
        cb.world = this;
        cb.self = &self;
        cb.deepest = -1e-4f;
        world.contactTest(&self.object, cb);
        if (cb.deepest >= -1e-4f)
            break;
        center += fromBt(cb.push) * (-cb.deepest);
    }
    return center;
}

// --- PhysicsWorld ------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Runtime& runtime)
    : runtime_(runtime), impl_(std::make_unique<Impl>(*this)) {
    impl_->fixedDt = runtime.time().fixedDeltaTime;
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setGravity(Vector3 g) {
    gravity_ = g;
    impl_->world.setGravity(bt(g));
    for (auto& b : impl_->bodies)
        if (b->body && b->rb->useGravity)
            b->body->setGravity(bt(g));
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    assert(a >= 0 && a < kLayerCount && b >= 0 && b < kLayerCount && "layers are 0..31");
    auto set = [&](int x, int y) {
        if (ignore)
            impl_->ignore[x] |= (1u << y);
        else
            impl_->ignore[x] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
    // Existing pairs must be filtered again.
    auto& objects = impl_->world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
        impl_->world.refreshBroadphaseProxy(objects[i]);
}

bool PhysicsWorld::getIgnoreLayerCollision(int a, int b) const {
    return !impl_->layersMeet(a, b);
}

void PhysicsWorld::rebuildIfNeeded() {
    impl_->rebuild();
}

void PhysicsWorld::syncTransforms() {
    impl_->rebuild();
    for (auto& b : impl_->bodies) {
        Transform& t = b->rb->transform();
        if (t.position() != b->lastPos || t.rotation() != b->lastRot) {
            btTransform frame = impl_->bodyFrame(*b);
            b->body->setWorldTransform(frame);
            b->body->setInterpolationWorldTransform(frame);
            b->body->activate(true);
            impl_->world.updateSingleAabb(b->body.get());
            b->lastPos = t.position();
            b->lastRot = t.rotation();
        }
    }
    for (auto& r : impl_->colliders)
        impl_->syncCollider(*r);
}

void PhysicsWorld::fixedStep(float dt) {
    Impl& im = *impl_;
    im.fixedDt = dt;
    im.rebuild();
    for (auto& b : im.bodies)
        im.applySettings(*b);
    // Kinematic bodies follow their transforms; dynamic ones teleport when game code moved them.
    syncTransforms();
    im.world.stepSimulation(dt, 0, dt);
    for (auto& b : im.bodies) {
        if (b->rb->isKinematic || !b->body->isActive())
            continue;
        Transform& t = b->rb->transform();
        const btTransform& frame = b->body->getWorldTransform();
        Quaternion q = fromBt(frame.getRotation()).normalized();
        Vector3 p =
            fromBt(frame.getOrigin()) - q * Vector3::scale(t.lossyScale(), b->rb->centerOfMass);
        t.setPositionAndRotation(p, q);
        b->lastPos = t.position();
        b->lastRot = t.rotation();
    }
    for (auto& r : im.colliders)
        if (r->body)
            im.syncCollider(*r);
    im.updateTriggers();
}

void PhysicsWorld::addCollider(Collider& c) {
    if (c.rec_.p)
        return;
    auto rec = std::make_unique<ColliderRecord>();
    rec->collider = &c;
    rec->alive.reset(&c);
    rec->id = impl_->nextId++;
    rec->mover = c.isMover();
    // The shape is built at the next step or query, so fields set right after
    // addComponent() count.
    c.rec_.p = rec.get();
    impl_->colliders.push_back(std::move(rec));
    impl_->dirty = true;
}

void PhysicsWorld::removeCollider(Collider& c) {
    ColliderRecord* r = c.rec_.p;
    if (!r)
        return;
    Impl& im = *impl_;
    std::vector<TriggerPair> exits;
    im.removePairsOf(r->id, exits);
    if (r->group == kGroupQuery)
        im.detachFromBody(*r);
    if (r->inWorld)
        im.world.removeCollisionObject(&r->object);
    c.rec_.p = nullptr;
    im.colliders.erase(std::find_if(im.colliders.begin(), im.colliders.end(),
                                    [r](auto& p) { return p.get() == r; }));
    im.deliver(exits, false);
}

void PhysicsWorld::colliderShapeChanged(Collider& c) {
    ColliderRecord* r = c.rec_.p;
    if (!r)
        return;
    if (r->group == kGroupQuery)
        impl_->detachFromBody(*r);
    if (r->inWorld) {
        impl_->world.removeCollisionObject(&r->object);
        r->inWorld = false;
    }
    r->shape.reset();
    r->hull.reset();
    r->group = 0;
    impl_->dirty = true;
}

void PhysicsWorld::addRigidbody(Rigidbody& rb) {
    if (rb.rec_.p)
        return;
    auto rec = std::make_unique<BodyRecord>();
    rec->rb = &rb;
    rec->alive.reset(&rb);
    rec->id = impl_->nextId++;
    rb.rec_.p = rec.get();
    impl_->bodies.push_back(std::move(rec));
    impl_->dirty = true;
}

void PhysicsWorld::removeRigidbody(Rigidbody& rb) {
    BodyRecord* b = rb.rec_.p;
    if (!b)
        return;
    Impl& im = *impl_;
    if (b->inWorld)
        im.world.removeRigidBody(b->body.get());
    b->inWorld = false;
    for (auto& r : im.colliders)
        if (r->body == b) {
            r->body = nullptr;
            r->group = 0; // placed again (as static geometry) at the next rebuild
        }
    // Keep the velocity for a body that comes back (a car object deactivated for a moment).
    rb.pendingVelocity_ = fromBt(b->body ? b->body->getLinearVelocity() : btVector3(0, 0, 0));
    rb.pendingAngularVelocity_ =
        fromBt(b->body ? b->body->getAngularVelocity() : btVector3(0, 0, 0));
    rb.rec_.p = nullptr;
    im.bodies.erase(
        std::find_if(im.bodies.begin(), im.bodies.end(), [b](auto& p) { return p.get() == b; }));
    im.dirty = true;
}

bool PhysicsWorld::raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                           std::uint32_t layerMask, bool queryTriggers, const Rigidbody* ignore) {
    float len = direction.magnitude();
    if (len < 1e-12f || !(maxDistance > 0))
        return false;
    Impl& im = *impl_;
    im.rebuild();
    Vector3 dir = direction / len;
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
    hit = RaycastHit{};
    hit.collider = r->collider;
    hit.distance = cb.best.fraction * reach;
    hit.point = origin + dir * hit.distance;
    hit.normal = fromBt(cb.best.normal).normalized();
    if (r->desc.kind == ShapeDesc::Kind::Mesh)
        fillMeshHit(*r, origin, dir, cb.best.triangle, hit);
    return true;
}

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
        if (same == out.end())
            out.push_back(std::move(hit));
        else if (hit.distance < same->distance)
            *same = std::move(hit);
    }
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return out;
}

} // namespace engine
