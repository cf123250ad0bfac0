/*
 * Derives world placement from local values along the parent chain, and moves objects between the
 * lists that own them. Setters write local values and then mark the subtree stale, and a later
 * read rebuilds the matrices it needs from the top down. An object is held by a unique_ptr in its
 * parent's children_ or, without a parent, in its scene's roots_, so reparenting and reordering
 * move that pointer and must keep parent_, scene_ and the list in step.
 */
#include "engine/core/Transform.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <cassert>

namespace engine {

Transform* Transform::parent() const {
    return owner_->parent_ ? &owner_->parent_->transform_ : nullptr;
}

void Transform::markStale() {
    // Everything under a stale object is stale already, so the walk stops there.
    worldStale_ = true;
    // Taken from the shared counter, so it is larger than any stamp look() handed out earlier, and
    // movedSince() turns true for those holders.
    changedAt_ = ++stamp_;
    for (auto& c : owner_->children_)
        if (!c->transform_.worldStale_)
            c->transform_.markStale();
}

// Asking the parent first refreshes stale ancestors too, so a fresh object has a fresh chain above
// it. The early stop in markStale() relies on that.
const Matrix4& Transform::worldMatrix() const {
    if (worldStale_) {
        Matrix4 local = Matrix4::trs(localPosition_, localRotation_, localScale_);
        if (const Transform* p = parent())
            world_ = p->worldMatrix() * local;
        else
            world_ = local;
        worldStale_ = false;
    }
    return world_;
}

// Needs just the parent's matrix, so the object's own stale flag stays as it is.
Vector3 Transform::position() const {
    if (const Transform* p = parent())
        return p->worldMatrix().multiplyPoint(localPosition_);
    return localPosition_;
}

// The world point goes through the inverse of the parent's matrix. Under an unrotated parent at x
// = 10 with scale 2, world x = 14 is stored as local x = 2.
void Transform::setPosition(Vector3 p) {
    if (const Transform* par = parent())
        localPosition_ = par->worldToLocalMatrix().multiplyPoint(p);
    else
        localPosition_ = p;
    changed();
}

// Multiplies the quaternions from the object up to the root, with each parent on the left. Scale
// plays no part, as nothing is read back out of a matrix.
Quaternion Transform::rotation() const {
    Quaternion r = localRotation_;
    for (const Transform* p = parent(); p; p = p->parent())
        r = p->localRotation_ * r;
    return r;
}

void Transform::setRotation(Quaternion r) {
    if (const Transform* p = parent())
        localRotation_ = (p->rotation().inverse() * r).normalized();
    else
        localRotation_ = r.normalized();
    changed();
}

void Transform::setPositionAndRotation(Vector3 p, Quaternion r) {
    setPosition(p);
    setRotation(r);
}

// A plain per-axis product: local x scale 3 under a parent with 2 gives 6.
Vector3 Transform::worldScale() const {
    Vector3 s = localScale_;
    for (const Transform* p = parent(); p; p = p->parent())
        s = Vector3::scale(s, p->localScale_);
    return s;
}

void Transform::setForward(Vector3 direction) {
    // Compares the squared length, so a direction shorter than about 1e-6 gives no usable heading
    // and the rotation stays.
    if (direction.sqrMagnitude() < 1e-12f)
        return;
    setRotation(Quaternion::lookRotation(direction, Vector3::up()));
}

void Transform::lookAt(Vector3 worldPoint, Vector3 worldUp) {
    Vector3 d = worldPoint - position();
    if (d.sqrMagnitude() < 1e-12f)
        return;
    setRotation(Quaternion::lookRotation(d, worldUp));
}

void Transform::setParent(Transform* newParent, bool keepWorld) {
    SceneObject& self = *owner_;
    SceneObject* target = newParent ? &newParent->sceneObject() : nullptr;
    // Already in place: sibling order and local values stay untouched, whatever keepWorld says.
    if (target == self.parent_)
        return;
    assert(!(newParent && newParent->isChildOf(*this)) &&
           "cannot parent an object under its own child");
    self.runtime().hierarchyChanged();
    // World placement and activity must be read while the old parent is still linked; after
    // parent_ changes they would describe the new chain.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 keptScale = worldScale();
    bool wasActive = self.activeInHierarchy();

    // Take ownership out of the old container.
    std::unique_ptr<SceneObject> owned;
    auto takeFrom = [&](std::vector<std::unique_ptr<SceneObject>>& list) {
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &self; });
        if (it != list.end()) {
            owned = std::move(*it);
            list.erase(it);
        }
    };
    if (self.parent_)
        takeFrom(self.parent_->children_);
    else if (self.scene_)
        takeFrom(self.scene_->roots_);
    assert(owned && "object is not owned by its parent or scene");

    self.parent_ = target;
    changed(); // a new chain above: worked out again even when the local values stay
    if (target) {
        self.scene_ = target->scene_;
        // A moved object becomes the last sibling; setSiblingIndex() can place it elsewhere.
        target->children_.push_back(std::move(owned));
    } else {
        // Templates stay in the template store; everything else becomes a root of the active scene.
        Scene& scene =
            (self.scene_ && !self.scene_->live()) ? *self.scene_ : self.runtime().activeScene();
        self.scene_ = &scene;
        scene.roots_.push_back(std::move(owned));
    }
    // Children follow the scene of their new root.
    std::function<void(SceneObject&)> setScene = [&](SceneObject& o) {
        for (auto& c : o.children_) {
            c->scene_ = self.scene_;
            setScene(*c);
        }
    };
    setScene(self);

    if (keepWorld) {
        setPosition(worldPos);
        setRotation(worldRot);
        // The kept world scale is divided by the new parent's: 6 under a parent of 2 becomes local
        // 3. An axis where the parent's scale is 0 takes the world value unchanged, which avoids
        // dividing by zero.
        Vector3 ps = newParent ? newParent->worldScale() : Vector3::one();
        localScale_ = {ps.x != 0 ? keptScale.x / ps.x : keptScale.x,
                       ps.y != 0 ? keptScale.y / ps.y : keptScale.y,
                       ps.z != 0 ? keptScale.z / ps.z : keptScale.z};
        changed();
    }
    // Comes last, when parent, scene and placement are settled, because the activity before the
    // move is passed on to be compared with the new state.
    self.runtime().objectActivityChanged(self, wasActive);
}

int Transform::childCount() const {
    return static_cast<int>(owner_->children_.size());
}

Transform& Transform::child(int index) const {
    assert(index >= 0 && index < childCount() && "child index out of range");
    return owner_->children_[static_cast<std::size_t>(index)]->transform_;
}

// Takes the first match at each level and does not go back: with two children "A", "A/B" looks in
// the first alone. Empty parts are skipped, so "/A//B" equals "A/B", and an empty path gives this
// transform.
Transform* Transform::find(std::string_view path) const {
    const SceneObject* cur = owner_;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty())
            continue;
        const SceneObject* next = nullptr;
        for (auto& c : cur->children_)
            if (!c->destroyRequested_ && c->name_ == part) {
                next = c.get();
                break;
            }
        if (!next)
            return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(&cur->transform_);
}

Transform& Transform::root() const {
    SceneObject* o = owner_;
    while (o->parent_)
        o = o->parent_;
    return o->transform_;
}

int Transform::siblingIndex() const {
    // With neither parent nor scene, the object's own child list stands in; the object is not in
    // it, so the result is 0.
    const auto& list = owner_->parent_
                           ? owner_->parent_->children_
                           : (owner_->scene_ ? owner_->scene_->roots_ : owner_->children_);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == owner_)
            return static_cast<int>(i);
    return 0;
}

// The index counts positions after the object is taken out: moving A to 2 in [A, B, C] leaves [B,
// C] and gives [B, C, A]. An object without a parent must be in a scene.
void Transform::setSiblingIndex(int index) {
    auto& list = owner_->parent_ ? owner_->parent_->children_ : owner_->scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == owner_; });
    if (it == list.end())
        return;
    auto owned = std::move(*it);
    list.erase(it);
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, std::move(owned));
    owner_->runtime().hierarchyChanged();
}

// The walk starts at the object itself, so a transform counts as a child of itself. The assert in
// setParent() thereby also covers parenting to itself.
bool Transform::isChildOf(const Transform& ancestor) const {
    for (const SceneObject* o = owner_; o; o = o->parent_)
        if (&o->transform_ == &ancestor)
            return true;
    return false;
}

} // namespace engine
