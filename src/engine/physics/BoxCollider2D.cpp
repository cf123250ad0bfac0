/*
 * Builds a box shape from the inherited offset and its own size; the base already lists offset.
 */
#include "engine/physics/BoxCollider2D.h"

namespace engine {

Shape2D BoxCollider2D::shape() const {
    Shape2D s;
    s.kind = Shape2D::Kind::Box;
    s.offset = offset;
    s.size = size;
    return s;
}

void BoxCollider2D::describe(FieldList& f) {
    Collider2D::describe(f);
    f.add("size", size);
}

} // namespace engine
