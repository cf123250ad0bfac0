// SphereCollider: a sphere in its object's local space (scaled by the largest axis scale).
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
    VQ_COMPONENT(SphereCollider)
    Vector3 center;
    float radius = 0.5f;

    ShapeDesc shape() const override;
    void describe(FieldList& f) override;
};

} // namespace engine
