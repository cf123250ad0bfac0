// The physics world: records of colliders and bodies, the fixed step, syncing transforms
// both ways. Shapes, triggers and queries are in PhysicsShapes.cpp, PhysicsTriggers.cpp and
// PhysicsQueries.cpp.
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Runtime.h"
#include "engine/physics/CapsuleMover.h"
#include "engine/physics/detail/BulletWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

using namespace detail;

// --- filter ------------------------------------------------------------------------------

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // Both directions must agree: each proxy's group has to be in the other's mask. A collider
    // placed with mask 0 therefore never forms a pair here.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    // A pair in which neither object can be pushed has no response to compute, so it is dropped
    // before it costs any contact work.
    if (o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject())
        return false;
    // User indices hold layers. For layers 3 and 5 this tests bit 5 of ignore[3]; the order of the
    // two proxies doesn't matter because ignoreLayerCollision sets the bit in both rows.
    return ((ignore[o0->getUserIndex() & 31] >> (o1->getUserIndex() & 31)) & 1u) == 0;
}

// --- the dynamics world --------------------------------------------------------------------

void StepWorld::updateAabbs() {
    // Only awake bodies are refreshed, so code that moves anything else must call updateSingleAabb
    // itself, as syncTransforms and syncCollider do.
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isActive())
            updateSingleAabb(body);
    }
}

// Same idea as the stock prediction, but sleeping bodies are skipped as well as static and
// kinematic ones.
void StepWorld::predictUnconstraintMotion(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject() || !body->isActive())
            continue;
        body->applyDamping(timeStep);
        body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    }
}

// --- Impl --------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
    // The filter keeps a pointer to the table and not a copy, so later changes to ignored layers
    // are seen without setting it again.
    filter.ignore = ignore;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(bt(o.gravity()));
}

// Bullet holds raw pointers to these objects, so each leaves the world before its record is
// destroyed. Components that outlive the world get their record pointer cleared, which makes a
// later remove call return early.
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

// World pose of a collider's shape: the object's pose shifted by the scaled, rotated centre. The
// scale is the one buildShape stored, so the offset matches the shape's size.
btTransform PhysicsWorld::Impl::colliderPose(const ColliderRecord& r) const {
    const Transform& t = r.collider->transform();
    Quaternion q = t.rotation();
    // The offset is computed with the real rotation before a mover's is replaced: a mover's centre
    // still turns with its object, only its shape stays upright.
    Vector3 offset = q * Vector3::scale(r.scale, r.desc.center);
    if (r.mover) // movers stay upright whatever the object's rotation
        q = Quaternion::identity();
    return btTransform(bt(q), bt(t.position() + offset));
}

// Bullet takes a body's origin as its centre of mass, so the frame sits there and not at the
// object's position. fixedStep undoes this shift when it writes the transform back.
btTransform PhysicsWorld::Impl::bodyFrame(const BodyRecord& b) const {
    const Transform& t = b.rb->transform();
    Quaternion q = t.rotation();
    Vector3 p = t.position() + q * Vector3::scale(t.worldScale(), b.rb->centerOfMass);
    return btTransform(bt(q), bt(p));
}

// Finds the nearest registered rigid body, starting at the collider's own object and going up
// through its parents. Movers belong to no body.
BodyRecord* PhysicsWorld::Impl::resolveBody(const ColliderRecord& r) const {
    if (r.mover)
        return nullptr;
    for (const SceneObject* o = &r.collider->object(); o; o = o->parent()) {
        // A Rigidbody without a record is not in this world at present, so the search passes over
        // it and may end at one further up.
        for (Rigidbody* rb : o->getComponents<Rigidbody>())
            if (rb->rec_.p)
                return rb->rec_.p;
    }
    return nullptr;
}

void PhysicsWorld::Impl::placeObject(ColliderRecord& r, int group) {
    if (r.inWorld)
        world.removeCollisionObject(&r.object);
    r.group = group;
    // Solids and movers collide with bodies only, never with each other. All other groups keep
    // mask 0, so they form no broadphase pairs and are found by explicit tests.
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
    // Static geometry counts as asleep, as Bullet's own static bodies do: a sleeping body
    // resting on it then costs no contact work until something active comes by.
    r.object.setActivationState(group == kGroupSolid ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    syncCollider(r, true);
    world.addCollisionObject(&r.object, group, mask);
    r.inWorld = true;
}

// Brings the Bullet object to its transform's pose. Two checks avoid work: the movement stamp
// first, then the pose itself, since a transform can be touched and end up where it was. `force`
// skips both.
void PhysicsWorld::Impl::syncCollider(ColliderRecord& r, bool force) {
    const Transform& t = r.collider->transform();
    r.object.setUserIndex(r.collider->layer() & 31); // layer changes reach queries at once
    // Most colliders never move (the city, sleeping props): the stamp says so at once.
    if (!force && r.posed && !t.movedSince(r.seenAt))
        return;
    r.seenAt = t.look();
    Vector3 p = t.position();
    Quaternion q = t.rotation();
    if (!force && r.posed && p == r.lastPos && q == r.lastRot)
        return;
    r.posed = true;
    r.lastPos = p;
    r.lastRot = q;
    r.object.setWorldTransform(colliderPose(r));
    // Needed here because StepWorld::updateAabbs covers only rigid bodies; with a stale box,
    // queries and trigger tests would look in the old place.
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
    // The compound refers to the collider's shape without owning it, so the child has to go before
    // that shape is freed or replaced.
    b->compound.removeChildShape(r.bodyShape());
    b->shapeDirty = true;
    r.body = nullptr;
    // The body is now out of the world; the next rebuild sees shapeDirty and puts it back.
    dirty = true;
}

// Copies the component's public fields to Bullet, comparing each with the value last applied, so
// calling it every step costs little. buildBody sets impossible cached values to force a full
// pass.
void PhysicsWorld::Impl::applySettings(BodyRecord& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    if (rb.mass != b.mass || rb.isKinematic != b.kinematic) {
        b.mass = rb.mass;
        b.kinematic = rb.isKinematic;
        if (rb.isKinematic) {
            body.setCollisionFlags(body.getCollisionFlags() |
                                   btCollisionObject::CF_KINEMATIC_OBJECT);
            // Mass 0 means infinite mass to Bullet: contacts and forces can't move the body, only
            // its transform does.
            body.setMassProps(0, btVector3(0, 0, 0));
            body.setActivationState(DISABLE_DEACTIVATION);
        } else {
            body.setCollisionFlags(body.getCollisionFlags() &
                                   ~btCollisionObject::CF_KINEMATIC_OBJECT);
            // The floor keeps a zero or negative mass from turning a dynamic body into a static
            // one.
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
            // With drag 1 and a step of 0.02 s, keep is 1 / 1.02 = 0.980 and d = 1 - 0.980^50,
            // about 0.63. Bullet then scales velocity by (1 - 0.63)^0.02, which is 0.980 again.
            float keep = 1.0f / (1.0f + std::max(0.0f, drag) * fixedDt);
            return std::clamp(1.0f - std::pow(keep, 1.0f / fixedDt), 0.0f, 1.0f);
        };
        body.setDamping(convert(rb.drag), convert(rb.angularDrag));
    }
    if (rb.useGravity != b.useGravity) {
        b.useGravity = rb.useGravity;
        if (rb.useGravity) {
            // The flag matters as well as the value: without it Bullet would give the body the
            // world's gravity again whenever it is added.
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
        // A factor of 0 cancels motion along or about that world axis; 1 leaves it free.
        body.setLinearFactor(btVector3(c & Rigidbody::FreezePositionX ? 0 : 1,
                                       c & Rigidbody::FreezePositionY ? 0 : 1,
                                       c & Rigidbody::FreezePositionZ ? 0 : 1));
        body.setAngularFactor(btVector3(c & Rigidbody::FreezeRotationX ? 0 : 1,
                                        c & Rigidbody::FreezeRotationY ? 0 : 1,
                                        c & Rigidbody::FreezeRotationZ ? 0 : 1));
    }
    if (int(rb.continuousCollision) != b.continuous) {
        b.continuous = rb.continuousCollision;
        // Radius 0 means no sweep: fixedStep skips such bodies, including continuous ones that
        // have no shapes.
        b.sweepRadius = 0;
        if (rb.continuousCollision && b.compound.getNumChildShapes() > 0) {
            btVector3 lo, hi;
            b.compound.getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 size = hi - lo;
            // Slightly under half the shortest side, so the sphere stays inside the bounds and
            // doesn't catch on the floor the body slides over. Bounds of 2 x 1 x 4 give 0.45.
            b.sweepRadius = 0.45f * std::min({size.x(), size.y(), size.z()});
            b.sweepCentre = (lo + hi) * 0.5f;
        }
    }
}

namespace {

// What a continuous body's sweep stops at: solid colliders and other bodies, not itself,
// not triggers, and only on layers that meet.
struct StepSweep : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* self = nullptr;
    const std::uint32_t* ignore = nullptr;

    StepSweep(const btVector3& from, const btVector3& to) : ClosestConvexResultCallback(from, to) {}

    // `self` and `ignore` must be set before the sweep, as both are read here for each candidate.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(proxy->m_collisionFilterGroup & (kGroupSolid | kGroupBody)))
            return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self || !o->hasContactResponse())
            return false;
        return ((ignore[self->getUserIndex() & 31] >> (o->getUserIndex() & 31)) & 1u) == 0;
    }
};

} // namespace

// Bullet sweeps only convex bodies, and ours are compounds; so a continuous body whose step
// carried it further than its sweep sphere is swept here: stopped where the sphere first
// touched something, its velocity into that surface taken away. The contact that follows
// in the next step is an ordinary shallow one.
void PhysicsWorld::Impl::sweepContinuous(BodyRecord& b) {
    btRigidBody& body = *b.body;
    btTransform end = body.getWorldTransform();
    const btVector3 motion = end.getOrigin() - b.stepStart;
    // A move no longer than the sphere's radius can't carry the body past a surface unnoticed, so
    // the ordinary contacts deal with it.
    if (motion.length() <= b.sweepRadius)
        return;
    btSphereShape sphere(b.sweepRadius);
    // The bounds' middle is usually not the centre of mass, so the sphere is offset from the
    // body's origin. The end rotation serves for both ends: the sweep is a straight line.
    const btVector3 centre = end.getBasis() * b.sweepCentre;
    const btTransform from(end.getBasis(), b.stepStart + centre);
    const btTransform to(end.getBasis(), end.getOrigin() + centre);
    StepSweep hit(from.getOrigin(), to.getOrigin());
    hit.self = &body;
    hit.ignore = ignore;
    world.convexSweepTest(&sphere, from, to, hit, 0);
    if (!hit.hasHit())
        return;
    // The fraction applies to the whole motion: a 2 m step hit at 0.25 leaves the body 0.5 m from
    // its start.
    end.setOrigin(b.stepStart + motion * hit.m_closestHitFraction);
    body.setWorldTransform(end);
    body.setInterpolationWorldTransform(end);
    const btVector3 n = hit.m_hitNormalWorld;
    // The normal points from the surface towards the body, so a negative value means moving in.
    // With velocity (10, 0, -3) and normal (0, 0, 1), `into` is -3 and the result is (10, 0, 0):
    // sliding is kept.
    const btScalar into = body.getLinearVelocity().dot(n);
    if (into < 0)
        body.setLinearVelocity(body.getLinearVelocity() - n * into);
}

// Rebuilds the compound from the colliders now assigned to the body and adds the body to the world
// again. The btRigidBody itself is reused, so velocities survive a change of shape.
void PhysicsWorld::Impl::buildBody(BodyRecord& b) {
    if (b.inWorld) {
        world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    // Emptied from the back, so no index shifts while removing.
    while (b.compound.getNumChildShapes() > 0)
        b.compound.removeChildShapeByIndex(b.compound.getNumChildShapes() - 1);
    btTransform frame = bodyFrame(b);
    btTransform inverse = frame.inverse();
    // Only kGroupQuery colliders become solid parts of the body. Triggers may also point to it but
    // stay out of the compound. Child poses are relative to the centre of mass frame.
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
    b.continuous = -1;
    // Applied before adding, because addRigidBody looks at the body's flags when it sorts it into
    // its lists and sets gravity.
    applySettings(b);
    // A body without shapes still moves under gravity and forces, but its placeholder must not
    // touch anything.
    int mask = shape == &b.placeholder ? 0 : (kGroupBody | kGroupSolid | kGroupMover);
    world.addRigidBody(b.body.get(), kGroupBody, mask);
    b.useGravity = !b.rb->useGravity; // addRigidBody resets gravity: apply ours again
    applySettings(b);
    b.inWorld = true;
    // First build only: velocities set on the component before a Bullet body existed are handed
    // over now.
    if (!b.created) {
        b.created = true;
        b.body->setLinearVelocity(bt(b.rb->pendingVelocity_));
        b.body->setAngularVelocity(bt(b.rb->pendingAngularVelocity_));
        if (b.rb->startAsleep && !b.rb->isKinematic)
            b.body->setActivationState(ISLAND_SLEEPING);
    }
    // Recording the pose keeps syncTransforms from taking it for a move by game code, which would
    // wake a body that starts asleep.
    b.lastPos = b.rb->transform().position();
    b.lastRot = b.rb->transform().rotation();
    b.shapeDirty = false;
}

// Brings shapes, groups and body membership up to date after changes. Colliders come first,
// because buildBody collects its parts by each record's body and group.
void PhysicsWorld::Impl::rebuild() {
    if (!dirty)
        return;
    dirty = false;
    for (auto& r : colliders) {
        if (!r->shape)
            buildShape(*r);
        bool trigger = r->collider->isTrigger && !r->mover;
        BodyRecord* want = resolveBody(*r);
        // The order decides: a mover is never a trigger, and a trigger on a rigid body stays a
        // trigger. A plain collider under a body joins its compound and keeps its own object for
        // queries; without one it is static geometry.
        int group = r->mover  ? kGroupMover
                    : trigger ? kGroupTrigger
                    : want    ? kGroupQuery
                              : kGroupSolid;
        if (want == r->body && group == r->group && r->inWorld)
            continue;
        if (r->body && r->group == kGroupQuery)
            detachFromBody(*r);
        r->body = want;
        // The new body must be rebuilt to take in this shape; the old one was marked by
        // detachFromBody.
        if (want && group == kGroupQuery)
            want->shapeDirty = true;
        placeObject(*r, group);
    }
    for (auto& b : bodies)
        if (b->shapeDirty || !b->inWorld)
            buildBody(*b);
    // detachFromBody sets the flag during the loop above, but that work is now done.
    dirty = false;
}

// --- PhysicsWorld ------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Runtime& runtime)
    : runtime_(runtime), impl_(std::make_unique<Impl>(*this)) {
    // A query can build bodies before the first step, and the damping conversion divides by this
    // value.
    impl_->fixedDt = runtime.time().fixedDeltaTime;
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setGravity(Vector3 g) {
    gravity_ = g;
    impl_->world.setGravity(bt(g));
    // Bullet's own setGravity passes sleeping bodies by, so each built body is set here. Bodies
    // not built yet get the world's value in buildBody.
    for (auto& b : impl_->bodies)
        if (b->body && b->rb->useGravity)
            b->body->setGravity(bt(g));
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    // Past this check the layers index the table and are shift counts, so callers must keep to the
    // range in builds without asserts too.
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
    // Bullet asks the filter only when a pair is formed, so recreating the proxies drops pairs
    // that are now ignored and finds those now allowed.
    for (int i = 0; i < objects.size(); ++i)
        impl_->world.refreshBroadphaseProxy(objects[i]);
}

bool PhysicsWorld::getIgnoreLayerCollision(int a, int b) const {
    return !impl_->layersMeet(a, b);
}

void PhysicsWorld::rebuildIfNeeded() {
    impl_->rebuild();
}

// Carries changes made by game code into Bullet. The rebuild comes first, so every body record has
// a Bullet body below.
void PhysicsWorld::syncTransforms() {
    impl_->rebuild();
    for (auto& b : impl_->bodies) {
        Transform& t = b->rb->transform();
        if (!t.movedSince(b->seenAt))
            continue;
        b->seenAt = t.look();
        // Compared with the pose last written or read, so the step's own results don't count as a
        // teleport. A real move keeps the velocity and wakes the body.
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
    // Set before applySettings runs, since damping is converted for this step length.
    im.fixedDt = dt;
    im.rebuild();
    for (auto& b : im.bodies)
        im.applySettings(*b);
    // Kinematic bodies follow their transforms; dynamic ones teleport when game code moved them.
    syncTransforms();
    // Taken after the sync, so a teleport by game code is not swept as if the body had travelled
    // the distance.
    for (auto& b : im.bodies)
        if (b->body)
            b->stepStart = b->body->getWorldTransform().getOrigin();
    // With 0 substeps Bullet advances exactly once by dt and neither accumulates nor interpolates
    // time.
    im.world.stepSimulation(dt, 0, dt);
    // Sweeps run before the poses are copied out, so transforms receive the corrected positions.
    for (auto& b : im.bodies)
        if (b->body && b->sweepRadius > 0 && !b->rb->isKinematic && b->body->isActive())
            im.sweepContinuous(*b);
    for (auto& b : im.bodies) {
        b->movedByStep = false;
        if (b->rb->isKinematic || !b->body->isActive())
            continue;
        b->movedByStep = true;
        Transform& t = b->rb->transform();
        const btTransform& frame = b->body->getWorldTransform();
        Quaternion q = fromBt(frame.getRotation()).normalized();
        // The inverse of bodyFrame: with centre of mass (0, -0.5, 0), scale 2, no rotation and a
        // frame at y = 3, the object goes to y = 4.
        Vector3 p =
            fromBt(frame.getOrigin()) - q * Vector3::scale(t.worldScale(), b->rb->centerOfMass);
        t.setPositionAndRotation(p, q);
        // The stamp is taken after the write and the pose read back from the transform, so the
        // next sync sees this move as already known.
        b->seenAt = t.look();
        b->lastPos = t.position();
        b->lastRot = t.rotation();
    }
    // Colliders of bodies the step left alone (asleep, kinematic) are where the sync above
    // put them: no code ran in between.
    for (auto& r : im.colliders)
        if (r->body && r->body->movedByStep)
            im.syncCollider(*r);
    // Last, because handlers run game code that may add or remove colliders, and no loop over the
    // records is open any more.
    im.updateTriggers();
}

void PhysicsWorld::addCollider(Collider& c) {
    if (c.rec_.p)
        return;
    auto rec = std::make_unique<ColliderRecord>();
    rec->collider = &c;
    rec->alive.reset(&c);
    // Ids only grow, so a trigger pair's key can't be mistaken for a later collider's.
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
    // Pairs are taken out while the record still exists, but exits are delivered at the end, when
    // the world is consistent again: a handler may remove further colliders.
    std::vector<TriggerPair> exits;
    im.removePairsOf(r->id, exits);
    if (r->group == kGroupQuery)
        im.detachFromBody(*r);
    if (r->inWorld)
        im.world.removeCollisionObject(&r->object);
    c.rec_.p = nullptr;
    // This destroys the record and its Bullet object, so `r` must not be used afterwards.
    im.colliders.erase(std::find_if(im.colliders.begin(), im.colliders.end(),
                                    [r](auto& p) { return p.get() == r; }));
    im.deliver(exits, false);
}

// Takes the collider out of its body and the world before freeing the shapes both point to. The
// missing shape makes the next rebuild create a new one from the current fields.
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
    // Triggers are included, as they hold the body pointer too. The shapes need no detaching,
    // because the compound is destroyed with the record.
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

} // namespace engine
