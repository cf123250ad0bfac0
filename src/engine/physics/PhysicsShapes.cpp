// Bullet shapes for the collider kinds: boxes, spheres, capsules, meshes and their hulls.
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletWorld.h"
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

using namespace detail;

void PhysicsWorld::Impl::buildShape(ColliderRecord& r) {
    r.shape.reset();
    r.hull.reset();
    r.meshArray.reset();
    r.verts.clear();
    r.indices.clear();
    r.desc = r.collider->shape();
    r.scale = absScale(r.collider->transform().worldScale());
    const ShapeDesc& d = r.desc;
    Vector3 s = r.scale;
    switch (d.kind) {
    case ShapeDesc::Kind::Box:
        r.shape = std::make_unique<btBoxShape>(bt(absScale(Vector3::scale(d.size, s)) * 0.5f));
        break;
    case ShapeDesc::Kind::Sphere:
        r.shape = std::make_unique<btSphereShape>(d.radius * std::max({s.x, s.y, s.z}));
        break;
    case ShapeDesc::Kind::Capsule: {
        float radius = d.radius * std::max(s.x, s.z);
        float cylinder = std::max(0.0f, d.height * s.y - 2 * radius);
        r.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
        break;
    }
    case ShapeDesc::Kind::Mesh: {
        const Mesh* m = d.mesh.get();
        if (!m || m->triangleCount() == 0 || m->vertexCount() == 0) {
            r.shape = std::make_unique<btEmptyShape>();
            break;
        }
        r.verts.reserve(m->vertexCount() * 3);
        for (Vector3 p : m->positions) {
            Vector3 q = Vector3::scale(p, s);
            r.verts.insert(r.verts.end(), {q.x, q.y, q.z});
        }
        r.indices.assign(m->triangles.begin(), m->triangles.begin() + m->triangleCount() * 3);
        btIndexedMesh im;
        im.m_numTriangles = static_cast<int>(m->triangleCount());
        im.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(r.indices.data());
        im.m_triangleIndexStride = 3 * sizeof(int);
        im.m_numVertices = static_cast<int>(m->vertexCount());
        im.m_vertexBase = reinterpret_cast<const unsigned char*>(r.verts.data());
        im.m_vertexStride = 3 * sizeof(float);
        im.m_indexType = PHY_INTEGER;
        im.m_vertexType = PHY_FLOAT;
        r.meshArray = std::make_unique<btTriangleIndexVertexArray>();
        r.meshArray->addIndexedMesh(im, PHY_INTEGER);
        r.shape = std::make_unique<btBvhTriangleMeshShape>(r.meshArray.get(), true);
        // On a rigid body the mesh collides as its convex hull: every corner of the hull
        // is kept (a sampled, simplified hull cuts the corners off, so a car's nose sank
        // half a metre into a wall before its hull touched it), and only the points inside
        // the hull are dropped.
        auto hull = std::make_unique<btConvexHullShape>(
            r.verts.data(), static_cast<int>(m->vertexCount()), 3 * sizeof(float));
        hull->optimizeConvexHull();
        r.hull = std::move(hull);
        break;
    }
    }
    r.object.setCollisionShape(r.shape.get());
}

} // namespace engine
