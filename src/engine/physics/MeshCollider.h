// MeshCollider: the triangles of a mesh. Ray casts against it report the triangle and the
// texture coordinate at the hit. Static or trigger use keeps the exact triangles; on a
// rigid body it collides as the mesh's convex hull (ray casts still see the triangles).
#pragma once

#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshCollider : public Collider {
    VQ_COMPONENT(MeshCollider)
    MeshPtr sharedMesh;

    ShapeDesc shape() const override;
    void describe(FieldList& f) override;
};

} // namespace engine
