#include "engine/physics/CapsuleCollider.h"

namespace engine {

ShapeDesc CapsuleCollider::shape() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Capsule;
    d.center = center;
    d.radius = radius;
    d.height = height;
    return d;
}

void CapsuleCollider::describe(FieldList& f) {
    Collider::describe(f);
    f.add("center", center);
    f.add("radius", radius);
    f.add("height", height);
}

} // namespace engine
