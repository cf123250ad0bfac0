// CapsuleCollider: an upright capsule (along local y) in its object's local space.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
    VQ_COMPONENT(CapsuleCollider)
    Vector3 center;
    float radius = 0.5f;
    /// End to end, caps included.
    float height = 2.0f;

    ShapeDesc shape() const override;
    void describe(FieldList& f) override;
};

} // namespace engine
