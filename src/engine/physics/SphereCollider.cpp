/*
 * Hands the sphere's local centre and radius, unscaled, to the physics code and lists both as
 * fields.
 */
#include "engine/physics/SphereCollider.h"

namespace engine {

ShapeDesc SphereCollider::shape() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Sphere;
    d.center = center;
    d.radius = radius;
    return d;
}

void SphereCollider::describe(FieldList& f) {
    Collider::describe(f);
    f.add("center", center);
    f.add("radius", radius);
}

} // namespace engine
