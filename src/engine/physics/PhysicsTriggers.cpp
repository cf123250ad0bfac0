// Trigger events: the overlap pairs of trigger volumes after each physics step, compared
// with the last step's, give enter and exit to both objects (and to a rigid body's object).
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletWorld.h"

#include <algorithm>

namespace engine {

using namespace detail;

namespace {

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

} // namespace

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

} // namespace engine
