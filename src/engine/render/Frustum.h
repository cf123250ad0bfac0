// The view volume of a camera pass as six planes, and the box tests the renderer culls with.
// Internal to engine/render.
#pragma once

#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

namespace engine {

/// An axis-aligned box in the world.
struct WorldBox {
    Vector3 centre, extent; // extent: half the size on each axis

    /// The world box around a box of the object's own space placed by `model`.
    static WorldBox around(Vector3 min, Vector3 max, const glm::mat4& model) {
        const glm::vec3 c =
            (glm::vec3(min.x, min.y, min.z) + glm::vec3(max.x, max.y, max.z)) * 0.5f;
        const glm::vec3 e =
            (glm::vec3(max.x, max.y, max.z) - glm::vec3(min.x, min.y, min.z)) * 0.5f;
        const glm::vec4 wc = model * glm::vec4(c, 1.0f);
        glm::vec3 we(0.0f);
        for (int axis = 0; axis < 3; ++axis)
            for (int k = 0; k < 3; ++k)
                we[axis] += std::abs(model[k][axis]) * e[k];
        return {{wc.x, wc.y, wc.z}, {we.x, we.y, we.z}};
    }

    /// Distance from a point to the box (0 inside it).
    float distanceTo(Vector3 p) const {
        const float dx = std::max(std::abs(p.x - centre.x) - extent.x, 0.0f);
        const float dy = std::max(std::abs(p.y - centre.y) - extent.y, 0.0f);
        const float dz = std::max(std::abs(p.z - centre.z) - extent.z, 0.0f);
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
};

class Frustum {
public:
    /// The planes of a view-projection matrix (GL clip space), pointing inwards.
    explicit Frustum(const glm::mat4& viewProj) {
        const glm::vec4 r0(viewProj[0][0], viewProj[1][0], viewProj[2][0], viewProj[3][0]);
        const glm::vec4 r1(viewProj[0][1], viewProj[1][1], viewProj[2][1], viewProj[3][1]);
        const glm::vec4 r2(viewProj[0][2], viewProj[1][2], viewProj[2][2], viewProj[3][2]);
        const glm::vec4 r3(viewProj[0][3], viewProj[1][3], viewProj[2][3], viewProj[3][3]);
        planes_[0] = r3 + r0;
        planes_[1] = r3 - r0;
        planes_[2] = r3 + r1;
        planes_[3] = r3 - r1;
        planes_[4] = r3 + r2;
        planes_[5] = r3 - r2;
    }

    /// False only when the box lies wholly outside one of the planes.
    bool intersects(const WorldBox& b) const {
        for (const glm::vec4& p : planes_)
            if (whollyOutside(p, b))
                return false;
        return true;
    }

    /// Whether anything the box throws a shadow on (along `dir`, as far as it goes) can lie
    /// in the volume: false only when the box and all of its sweep lie outside one plane.
    bool reachedAlong(const WorldBox& b, const glm::vec3& dir) const {
        for (const glm::vec4& p : planes_) {
            if (p.x * dir.x + p.y * dir.y + p.z * dir.z > 0.0f)
                continue; // the sweep runs into this plane's inside
            if (whollyOutside(p, b))
                return false;
        }
        return true;
    }

private:
    static bool whollyOutside(const glm::vec4& p, const WorldBox& b) {
        const float reach =
            std::abs(p.x) * b.extent.x + std::abs(p.y) * b.extent.y + std::abs(p.z) * b.extent.z;
        const float side = p.x * b.centre.x + p.y * b.centre.y + p.z * b.centre.z + p.w;
        return side + reach < 0.0f;
    }

    glm::vec4 planes_[6];
};

} // namespace engine
