/*
 * Builds a capsule description from center, radius and full height, and lists them after the base
 * fields.
 */
#include "engine/physics/CapsuleCollider.h"

namespace engine {

ShapeDesc CapsuleCollider::shape() const {
    return ShapeDesc::capsule(center, radius, height);
}

void CapsuleCollider::describe(FieldList& f) {
    Collider::describe(f);
    f.add("center", center);
    f.add("radius", radius);
    f.add("height", height);
}

} // namespace engine
