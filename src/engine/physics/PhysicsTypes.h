// Small value types shared by the 3D physics components and the world: collider shape
// descriptions, ray-cast hits, force modes and layer masks. No physics library here.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <limits>
#include <memory>

namespace engine {

class Collider;
class Rigidbody;
class Transform;
class Mesh;

/// Every layer (bit i = layer i).
constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
/// "No length limit" for ray casts; the world clamps it to its own reach.
constexpr float kUnlimitedDistance = std::numeric_limits<float>::infinity();

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

/// What a collider looks like, in its object's local space (before the object's scale).
struct ShapeDesc {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vector3 center;
    Vector3 size{1, 1, 1}; // box: full extents
    float radius = 0.5f;   // sphere, capsule
    float height = 2.0f;   // capsule: end to end, along local y
    std::shared_ptr<Mesh> mesh;

    static ShapeDesc capsule(Vector3 center, float radius, float height) {
        ShapeDesc d;
        d.kind = Kind::Capsule;
        d.center = center;
        d.radius = radius;
        d.height = height;
        return d;
    }
};

struct RaycastHit {
    Vector3 point;
    /// Faces the ray's origin.
    Vector3 normal;
    float distance = 0;
    /// The collider hit; valid during this frame.
    Collider* collider = nullptr;
    /// Mesh colliders: the triangle hit and the mesh's texture coordinate there
    /// (barycentric blend of the triangle's three UVs); -1 and (0, 0) otherwise.
    int triangleIndex = -1;
    Vector2 textureCoord;
    /// Mesh colliders: the mesh hit.
    std::shared_ptr<Mesh> mesh;

    Rigidbody* rigidbody() const;
    Transform& transform() const;
};

} // namespace engine
