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
// `list` is the caller's buffer (kept between steps, so an event allocates nothing).
void sendTo(SceneObject& target, Collider& other, bool enter, std::vector<Ref<Component>>& list) {
    list.clear();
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

void sendBoth(Collider& self, Collider& other, bool enter, std::vector<Ref<Component>>& list) {
    Ref<SceneObject> selfObj(&self.object());
    Ref<SceneObject> bodyObj;
    if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->sceneObject() != &self.object())
        bodyObj.reset(&rb->sceneObject());
    if (SceneObject* o = selfObj.get())
        sendTo(*o, other, enter, list);
    if (SceneObject* o = bodyObj.get())
        sendTo(*o, other, enter, list);
}

struct TriggerCallback : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld::Impl* world = nullptr;
    const ColliderRecord* self = nullptr;
    std::vector<ColliderRecord*>* foundList = nullptr;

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
        std::vector<ColliderRecord*>& found = *foundList;
        if (std::find(found.begin(), found.end(), other) == found.end())
            found.push_back(other);
        return 0;
    }
};

} // namespace

void PhysicsWorld::Impl::removePairsOf(std::uint64_t id, std::vector<TriggerPair>& exits) {
    for (const TriggerEntry& e : pairs)
        if (e.first.first == id || e.first.second == id)
            exits.push_back(e.second);
    std::erase_if(
        pairs, [id](const TriggerEntry& e) { return e.first.first == id || e.first.second == id; });
}

void PhysicsWorld::Impl::deliver(const std::vector<TriggerPair>& events, bool enter) {
    // A handler that makes the world deliver again (a collider removed in onTriggerExit)
    // gets a buffer of its own.
    std::vector<Ref<Component>> own;
    std::vector<Ref<Component>>& list = delivering ? own : triggerListeners;
    const bool outer = !delivering;
    delivering = true;
    for (const TriggerPair& e : events) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b)
            continue;
        sendBoth(*a, *b, enter, list);
        if ((a = e.a.get()) && (b = e.b.get()))
            sendBoth(*b, *a, enter, list);
    }
    list.clear();
    if (outer)
        delivering = false;
}

void PhysicsWorld::Impl::updateTriggers() {
    // This step's overlaps, sorted by pair, compared with the last step's.
    triggerNow.clear();
    for (auto& r : colliders) {
        if (r->group != kGroupTrigger || !r->inWorld)
            continue;
        triggerFound.clear();
        TriggerCallback cb;
        cb.world = this;
        cb.self = r.get();
        cb.foundList = &triggerFound;
        world.contactTest(&r->object, cb);
        for (ColliderRecord* o : triggerFound) {
            auto key = std::minmax(r->id, o->id);
            ColliderRecord* first = r->id < o->id ? r.get() : o;
            ColliderRecord* second = r->id < o->id ? o : r.get();
            triggerNow.push_back({key, TriggerPair{Ref<Collider>(first->collider),
                                                   Ref<Collider>(second->collider)}});
        }
    }
    std::sort(triggerNow.begin(), triggerNow.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Two triggers that overlap each other find the pair twice: the first one counts.
    triggerNow.erase(std::unique(triggerNow.begin(), triggerNow.end(),
                                 [](const auto& a, const auto& b) { return a.first == b.first; }),
                     triggerNow.end());
    // Both lists are sorted: one merge pass finds the pairs that ended and those that began.
    triggerEntered.clear();
    triggerExited.clear();
    std::size_t i = 0, j = 0;
    while (i < pairs.size() || j < triggerNow.size()) {
        if (j == triggerNow.size() || (i < pairs.size() && pairs[i].first < triggerNow[j].first)) {
            triggerExited.push_back(pairs[i++].second);
        } else if (i == pairs.size() || triggerNow[j].first < pairs[i].first) {
            triggerEntered.push_back(triggerNow[j++].second);
        } else {
            ++i;
            ++j;
        }
    }
    pairs.swap(triggerNow);
    deliver(triggerExited, false);
    deliver(triggerEntered, true);
}

} // namespace engine
