// CircleCollider2D: a circle in the object's x/y plane.
#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D : public Collider2D {
    VQ_COMPONENT(CircleCollider2D)
    float radius = 0.5f;

    Shape2D shape() const override;
    void describe(FieldList& f) override;
};

} // namespace engine
