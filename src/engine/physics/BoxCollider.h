// BoxCollider: an axis-aligned box in its object's local space.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
    VQ_COMPONENT(BoxCollider)
    Vector3 center;
    Vector3 size{1, 1, 1};

    ShapeDesc shape() const override;
    void describe(FieldList& f) override;
};

} // namespace engine
