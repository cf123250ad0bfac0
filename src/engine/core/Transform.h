// The placement of a scene object: local position, rotation and scale under its parent,
// world placement derived from the parent chain, ordered children and path lookup.
//
// The local-to-world matrix is kept once worked out, until this object's or an ancestor's
// placement changes: a change marks the object and everything under it (it stops at a part
// already marked, since everything under a marked object is marked too). Deep chains (a
// driver's bones inside a car) then cost one matrix per changed object, not one per
// ancestor on every question. The kept matrix is the product the chain would give, so the
// answers are the same to the bit.
//
// Marking also stamps the object, so a system that mirrors placements (physics) can tell,
// without working anything out, whether an object may have moved since it last looked.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <string_view>

namespace engine {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner), changedAt_(++stamp_) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& sceneObject() const { return *owner_; }

    // --- local ---------------------------------------------------------------------------
    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vector3 p) {
        localPosition_ = p;
        changed();
    }
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(Quaternion r) {
        localRotation_ = r.normalized();
        changed();
    }
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 s) {
        localScale_ = s;
        changed();
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vector3 deg) { setLocalRotation(Quaternion::euler(deg)); }

    // --- world ---------------------------------------------------------------------------
    Vector3 position() const;
    void setPosition(Vector3 p);
    Quaternion rotation() const;
    void setRotation(Quaternion r);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vector3 deg) { setRotation(Quaternion::euler(deg)); }
    /// Scale in world space, ignoring rotation shear.
    Vector3 worldScale() const;
    void setPositionAndRotation(Vector3 p, Quaternion r);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    /// Turns the object so that its forward axis is `direction` (world up kept up).
    void setForward(Vector3 direction);
    void lookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());
    void translate(Vector3 worldDelta) { setPosition(position() + worldDelta); }
    /// Rotates by Euler degrees about the object's own axes.
    void rotate(Vector3 eulerDeg) {
        setLocalRotation(localRotation_ * Quaternion::euler(eulerDeg));
    }

    Matrix4 localToWorldMatrix() const { return worldMatrix(); }
    Matrix4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 transformPoint(Vector3 p) const { return localToWorldMatrix().multiplyPoint(p); }
    Vector3 inverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().multiplyPoint(p); }
    /// Direction only: rotation, no scale or position.
    Vector3 transformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 inverseTransformDirection(Vector3 d) const { return rotation().inverse() * d; }

    // --- change stamps ---------------------------------------------------------------------
    /// Reads this object's world placement for a system that keeps a copy of it: the stamp
    /// returned, passed to `movedSince` later, tells whether the copy may be out of date.
    std::uint64_t look() const {
        (void)worldMatrix();
        return stamp_;
    }
    /// This object, or one above it, may have been placed anew since `look` gave `stamp`.
    bool movedSince(std::uint64_t stamp) const { return changedAt_ > stamp; }

    // --- hierarchy -----------------------------------------------------------------------
    Transform* parent() const;
    /// Moves under `parent` (nullptr = scene root). With `keepWorld`, the world placement stays.
    void setParent(Transform* parent, bool keepWorld = true);
    int childCount() const;
    Transform& child(int index) const;
    /// Finds a descendant by a slash path of names ("Wheel Colliders/Wheel_BL"); inactive
    /// objects included. nullptr when no such path.
    Transform* find(std::string_view path) const;
    Transform& root() const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    bool isChildOf(const Transform& ancestor) const;

private:
    /// This object's placement or parent changed: its world matrix and those below it are
    /// worked out again when next asked for.
    void changed() {
        if (!worldStale_)
            markStale();
    }
    void markStale();
    const Matrix4& worldMatrix() const;

    SceneObject* owner_;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    mutable Matrix4 world_;
    mutable bool worldStale_ = true;
    // When this object was last marked stale. Only a marked object can have moved since a
    // `look` (which leaves it worked out), so the stamp is enough to tell.
    std::uint64_t changedAt_;
    // Grows with every marking, in every runtime (placements change on the main thread only).
    inline static std::uint64_t stamp_ = 0;
};

} // namespace engine
