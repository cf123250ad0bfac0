/*
 * Builds a circle shape from the inherited offset and its radius; the base already lists offset.
 */
#include "engine/physics/CircleCollider2D.h"

namespace engine {

Shape2D CircleCollider2D::shape() const {
    Shape2D s;
    s.kind = Shape2D::Kind::Circle;
    s.offset = offset;
    s.radius = radius;
    return s;
}

void CircleCollider2D::describe(FieldList& f) {
    Collider2D::describe(f);
    f.add("radius", radius);
}

} // namespace engine
