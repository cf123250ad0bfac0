#include "engine/physics/PhysicsWorld2D.h"

#include "engine/core/Runtime.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {

namespace detail {

struct Body2DRecord {
    Rigidbody2D* rb = nullptr;
    Ref<Rigidbody2D> alive;
    b2Body* body = nullptr;
    bool built = false;
    int type = -1;
    Vector3 lastPos;
    Quaternion lastRot;
    std::uint64_t seenAt = 0; // the transform's stamp when lastPos and lastRot were read
};

struct Collider2DRecord {
    Collider2D* collider = nullptr;
    Ref<Collider2D> alive;
    b2Body* ownBody = nullptr; // static colliders get a body of their own
    b2Fixture* fixture = nullptr;
    Body2DRecord* body = nullptr;
    Vector3 lastPos;
    Quaternion lastRot;
    std::uint64_t seenAt = 0; // the transform's stamp when lastPos and lastRot were read
};

} // namespace detail

using detail::Body2DRecord;
using detail::Collider2DRecord;

namespace {

struct BeginEvent {
    Ref<Collider2D> a, b;
};

struct Listener : b2ContactListener {
    std::vector<BeginEvent> events;
    void BeginContact(b2Contact* contact) override {
        auto* a =
            reinterpret_cast<Collider2DRecord*>(contact->GetFixtureA()->GetUserData().pointer);
        auto* b =
            reinterpret_cast<Collider2DRecord*>(contact->GetFixtureB()->GetUserData().pointer);
        if (a && b)
            events.push_back({a->alive, b->alive});
    }
};

// Every contact of a step has begun by the time any is told, and a destroy takes effect at
// the end of the frame: an object destroyed by an earlier contact's hook still hears its own.
bool hears(const Component& c) {
    return c.isActiveAndEnabled() || (c.enabled() && !c.destroyed() && c.sceneObject().destroyed());
}

// `scratch` holds the components being told (a contact hook may add or remove some); each
// call uses the part past what its caller holds, so nothing is allocated once it has grown.
void sendTo(SceneObject& target, Collider2D& other, std::vector<Ref<Component>>& scratch) {
    const std::size_t start = scratch.size();
    for (auto& c : target.components())
        scratch.emplace_back(c.get());
    for (std::size_t i = start; i < scratch.size(); ++i)
        if (Component* c = scratch[i].get(); c && hears(*c) && other.liveness()->alive)
            c->onContact2DBegin(other);
    scratch.resize(start);
}

void sendBoth(Collider2D& self, Collider2D& other, std::vector<Ref<Component>>& scratch) {
    Ref<SceneObject> selfObj(&self.object());
    Ref<SceneObject> bodyObj;
    if (Rigidbody2D* rb = self.attachedRigidbody(); rb && &rb->sceneObject() != &self.object())
        bodyObj.reset(&rb->sceneObject());
    if (SceneObject* o = selfObj.get())
        sendTo(*o, other, scratch);
    if (SceneObject* o = bodyObj.get())
        sendTo(*o, other, scratch);
}

float angleZ(const Transform& t) {
    return t.eulerAngles().z * kDeg2Rad;
}

} // namespace

struct PhysicsWorld2D::Impl {
    explicit Impl(Vector2 g) : world(b2Vec2(g.x, g.y)) {
        world.SetContactListener(&listener);
        world.SetAllowSleeping(false);
    }
    ~Impl() {
        for (auto& b : bodies)
            if (Rigidbody2D* rb = b->alive.get())
                rb->rec_.p = nullptr;
        for (auto& c : colliders)
            if (Collider2D* col = c->alive.get())
                col->rec_.p = nullptr;
    }

    b2World world;
    Listener listener;
    std::vector<std::unique_ptr<Body2DRecord>> bodies;
    std::vector<std::unique_ptr<Collider2DRecord>> colliders;
    // Records of removed bodies and colliders, reused by the next ones added (an object
    // switched off and on again, a pooled piece) so that costs no allocation.
    std::vector<std::unique_ptr<Body2DRecord>> freeBodies;
    std::vector<std::unique_ptr<Collider2DRecord>> freeColliders;
    std::vector<BeginEvent> telling; // this step's contacts while their hooks run
    std::vector<Ref<Component>> hearers;
    bool dirty = false;
    float upm = 1;

    // Transform-driven bodies are dynamic to Box2D (so every pair of them can touch) but
    // carry sensor fixtures only and are placed by hand each step.
    bool driven(const Body2DRecord& b) const { return b.rb->bodyType != Rigidbody2D::Dynamic; }

    b2Vec2 toWorld(Vector3 p) const { return b2Vec2(p.x / upm, p.y / upm); }

    void destroyFixture(Collider2DRecord& r) {
        if (r.fixture && r.body && r.body->body)
            r.body->body->DestroyFixture(r.fixture);
        if (r.ownBody)
            world.DestroyBody(r.ownBody);
        r.fixture = nullptr;
        r.ownBody = nullptr;
        r.body = nullptr;
    }

    Body2DRecord* resolve(const Collider2DRecord& r) const {
        for (const SceneObject* o = &r.collider->object(); o; o = o->parent())
            for (const auto& c : o->components())
                if (auto* rb = dynamic_cast<Rigidbody2D*>(c.get()); rb && rb->rec_.p)
                    return rb->rec_.p;
        return nullptr;
    }

    void buildBody(Body2DRecord& b) {
        const Transform& t = b.rb->transform();
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = toWorld(t.position());
        def.angle = angleZ(t);
        def.gravityScale = driven(b) ? 0.0f : b.rb->gravityScale;
        def.fixedRotation = driven(b) || b.rb->freezeRotation;
        def.linearVelocity = b2Vec2(b.rb->pendingVelocity_.x / upm, b.rb->pendingVelocity_.y / upm);
        def.userData.pointer = reinterpret_cast<uintptr_t>(&b);
        b.body = world.CreateBody(&def);
        b.type = b.rb->bodyType;
        b.lastPos = t.position();
        b.lastRot = t.rotation();
        b.built = true;
    }

    void buildFixture(Collider2DRecord& r) {
        Collider2D& c = *r.collider;
        const Transform& t = c.transform();
        Body2DRecord* owner = resolve(r);
        b2Body* body = nullptr;
        if (owner) {
            body = owner->body;
        } else {
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position = toWorld(t.position());
            def.angle = angleZ(t);
            r.ownBody = world.CreateBody(&def);
            body = r.ownBody;
        }
        r.body = owner;
        r.lastPos = t.position();
        r.lastRot = t.rotation();

        Shape2D s = c.shape();
        Vector3 scale = t.worldScale();
        float sx = std::fabs(scale.x), sy = std::fabs(scale.y);
        // The shape's centre and angle in the body's frame.
        Vector3 centreWorld = t.transformPoint({s.offset.x, s.offset.y, 0});
        b2Vec2 local = body->GetLocalPoint(toWorld(centreWorld));
        float angle = angleZ(t) - body->GetAngle();

        b2FixtureDef fd;
        b2PolygonShape box;
        b2CircleShape circle;
        if (s.kind == Shape2D::Kind::Box) {
            box.SetAsBox(std::max(1e-4f, s.size.x * sx * 0.5f / upm),
                         std::max(1e-4f, s.size.y * sy * 0.5f / upm), local, angle);
            fd.shape = &box;
        } else {
            circle.m_p = local;
            circle.m_radius = std::max(1e-4f, s.radius * std::max(sx, sy) / upm);
            fd.shape = &circle;
        }
        fd.isSensor = c.isTrigger || (owner && driven(*owner));
        fd.density = 1.0f;
        fd.friction = 0.4f;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(&r);
        r.fixture = body->CreateFixture(&fd);
        if (owner && !driven(*owner)) {
            b2MassData md;
            owner->body->GetMassData(&md);
            md.mass = std::max(1e-4f, owner->rb->mass);
            owner->body->SetMassData(&md);
        }
    }

    void rebuild() {
        if (!dirty)
            return;
        dirty = false;
        for (auto& b : bodies)
            if (!b->built)
                buildBody(*b);
        for (auto& r : colliders)
            if (!r->fixture || r->body != resolve(*r)) {
                destroyFixture(*r);
                buildFixture(*r);
            }
    }
};

PhysicsWorld2D::PhysicsWorld2D(Runtime& runtime)
    : runtime_(runtime), impl_(std::make_unique<Impl>(gravity_)) {}

PhysicsWorld2D::~PhysicsWorld2D() = default;

void PhysicsWorld2D::setGravity(Vector2 g) {
    gravity_ = g;
    impl_->world.SetGravity(b2Vec2(g.x / unitsPerMeter, g.y / unitsPerMeter));
}

void PhysicsWorld2D::addCollider(Collider2D& c) {
    if (c.rec_.p)
        return;
    auto& spare = impl_->freeColliders;
    std::unique_ptr<Collider2DRecord> r;
    if (spare.empty()) {
        r = std::make_unique<Collider2DRecord>();
    } else {
        r = std::move(spare.back());
        spare.pop_back();
        *r = Collider2DRecord{};
    }
    r->collider = &c;
    r->alive.reset(&c);
    c.rec_.p = r.get();
    impl_->colliders.push_back(std::move(r));
    impl_->dirty = true;
}

void PhysicsWorld2D::removeCollider(Collider2D& c) {
    Collider2DRecord* r = c.rec_.p;
    if (!r)
        return;
    impl_->destroyFixture(*r);
    c.rec_.p = nullptr;
    auto& v = impl_->colliders;
    auto it = std::find_if(v.begin(), v.end(), [r](auto& p) { return p.get() == r; });
    r->alive.reset(nullptr);
    impl_->freeColliders.push_back(std::move(*it));
    v.erase(it);
}

void PhysicsWorld2D::addRigidbody(Rigidbody2D& rb) {
    if (rb.rec_.p)
        return;
    auto& spare = impl_->freeBodies;
    std::unique_ptr<Body2DRecord> b;
    if (spare.empty()) {
        b = std::make_unique<Body2DRecord>();
    } else {
        b = std::move(spare.back());
        spare.pop_back();
        *b = Body2DRecord{};
    }
    b->rb = &rb;
    b->alive.reset(&rb);
    rb.rec_.p = b.get();
    impl_->bodies.push_back(std::move(b));
    impl_->dirty = true;
}

void PhysicsWorld2D::removeRigidbody(Rigidbody2D& rb) {
    Body2DRecord* b = rb.rec_.p;
    if (!b)
        return;
    // Its colliders become static ones at the next step.
    for (auto& r : impl_->colliders)
        if (r->body == b) {
            r->fixture = nullptr; // destroyed with the body
            r->body = nullptr;
        }
    if (b->body)
        impl_->world.DestroyBody(b->body);
    rb.rec_.p = nullptr;
    auto& v = impl_->bodies;
    auto it = std::find_if(v.begin(), v.end(), [b](auto& p) { return p.get() == b; });
    b->alive.reset(nullptr);
    impl_->freeBodies.push_back(std::move(*it));
    v.erase(it);
    impl_->dirty = true;
}

Vector2 PhysicsWorld2D::velocityOf(const Rigidbody2D& rb) const {
    Body2DRecord* b = rb.rec_.p;
    if (!b || !b->body)
        return rb.pendingVelocity_;
    b2Vec2 v = b->body->GetLinearVelocity();
    return {v.x * unitsPerMeter, v.y * unitsPerMeter};
}

void PhysicsWorld2D::setVelocityOf(Rigidbody2D& rb, Vector2 v) {
    if (Body2DRecord* b = rb.rec_.p; b && b->body)
        b->body->SetLinearVelocity(b2Vec2(v.x / unitsPerMeter, v.y / unitsPerMeter));
}

void PhysicsWorld2D::fixedStep(float dt) {
    Impl& im = *impl_;
    if (im.upm != unitsPerMeter) {
        im.upm = unitsPerMeter;
        setGravity(gravity_);
    }
    im.rebuild();
    // Bodies that follow their transforms, and dynamic ones that game code moved.
    // A transform whose stamp says it has not moved since the last look is skipped unread.
    for (auto& b : im.bodies) {
        const Transform& t = b->rb->transform();
        if (im.driven(*b)) {
            b->body->SetLinearVelocity(b2Vec2(0, 0));
            b->body->SetAngularVelocity(0);
        }
        if (!t.movedSince(b->seenAt))
            continue;
        b->seenAt = t.look();
        Vector3 p = t.position();
        Quaternion q = t.rotation();
        if (p != b->lastPos || q != b->lastRot) {
            b->body->SetTransform(im.toWorld(p), angleZ(t));
            b->lastPos = p;
            b->lastRot = q;
        }
    }
    for (auto& r : im.colliders) {
        if (!r->ownBody)
            continue;
        const Transform& t = r->collider->transform();
        if (!t.movedSince(r->seenAt))
            continue;
        r->seenAt = t.look();
        if (t.position() != r->lastPos || t.rotation() != r->lastRot) {
            r->ownBody->SetTransform(im.toWorld(t.position()), angleZ(t));
            r->lastPos = t.position();
            r->lastRot = t.rotation();
        }
    }
    im.listener.events.clear();
    im.world.Step(dt, 8, 3);
    for (auto& b : im.bodies) {
        if (im.driven(*b))
            continue;
        Transform& t = b->rb->transform();
        b2Vec2 p = b->body->GetPosition();
        Vector3 e = t.eulerAngles();
        Vector3 pos = t.position();
        t.setPositionAndRotation({p.x * unitsPerMeter, p.y * unitsPerMeter, pos.z},
                                 Quaternion::euler(e.x, e.y, b->body->GetAngle() * kRad2Deg));
        b->seenAt = t.look();
        b->lastPos = t.position();
        b->lastRot = t.rotation();
    }
    // Swapped, not moved: both buffers keep what they have grown to.
    im.telling.swap(im.listener.events);
    im.listener.events.clear();
    for (auto& e : im.telling) {
        Collider2D* a = e.a.get();
        Collider2D* b = e.b.get();
        if (!a || !b)
            continue;
        sendBoth(*a, *b, im.hearers);
        if ((a = e.a.get()) && (b = e.b.get()))
            sendBoth(*b, *a, im.hearers);
    }
    im.telling.clear();
}

} // namespace engine
