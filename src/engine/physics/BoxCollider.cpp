/*
 * Copies the box's center and size into a shape description, and lists both after the base
 * collider's fields.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

ShapeDesc BoxCollider::shape() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Box;
    d.center = center;
    d.size = size;
    return d;
}

void BoxCollider::describe(FieldList& f) {
    Collider::describe(f);
    f.add("center", center);
    f.add("size", size);
}

} // namespace engine
