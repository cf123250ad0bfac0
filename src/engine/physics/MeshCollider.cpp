/*
 * Describes the collider by its shared mesh alone, and lists that mesh after the base fields.
 */
#include "engine/physics/MeshCollider.h"

namespace engine {

ShapeDesc MeshCollider::shape() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Mesh;
    d.mesh = sharedMesh;
    return d;
}

void MeshCollider::describe(FieldList& f) {
    Collider::describe(f);
    f.add("sharedMesh", sharedMesh);
}

} // namespace engine
