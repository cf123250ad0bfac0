// BoxCollider2D: a rectangle in the object's x/y plane.
#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D : public Collider2D {
    VQ_COMPONENT(BoxCollider2D)
    Vector2 size{1, 1};

    Shape2D shape() const override;
    void describe(FieldList& f) override;
};

} // namespace engine
