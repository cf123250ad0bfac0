/*
 * Carries the copying, lifetime, normals and bounds of mesh data. Each new mesh, assignment and
 * normal rebuild takes a fresh number from one shared counter, so a copy is told apart from its
 * source by version even though the data is equal.
 */
#include "engine/render/Mesh.h"

#include "engine/render/GpuRelease.h"

#include <algorithm>
#include <limits>

namespace engine {

std::uint64_t Mesh::nextVersion() {
    // Only ever counts up: a name for a state of some mesh's data, never reused.
    static std::uint64_t last = 0;
    return ++last;
}

// The GPU handles stay at their zero defaults; copied handles would be released by two
// destructors.
Mesh::Mesh(const Mesh& o)
    : positions(o.positions), normals(o.normals), uvs(o.uvs), colors(o.colors),
      triangles(o.triangles), name_(o.name_) {}

Mesh& Mesh::operator=(const Mesh& o) {
    if (this == &o)
        return *this;
    positions = o.positions;
    normals = o.normals;
    uvs = o.uvs;
    colors = o.colors;
    triangles = o.triangles;
    name_ = o.name_;
    apply();
    return *this;
}

Mesh::~Mesh() {
    if (gpuVao || gpuVbo || gpuIbo)
        gpu::releaseMesh(gpuVao, gpuVbo, gpuIbo);
}

void Mesh::recalculateNormals() {
    normals.assign(positions.size(), Vector3{});
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        auto a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        Vector3 n = Vector3::cross(positions[b] - positions[a], positions[c] - positions[a]);
        // The cross product keeps its length, twice the triangle's area, so larger triangles weigh
        // more in a shared vertex's normal.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals)
        n = n.normalized();
    apply();
}

void Mesh::bounds(Vector3& min, Vector3& max) const {
    // Inverted infinities let the first position set both corners.
    constexpr float inf = std::numeric_limits<float>::infinity();
    min = {inf, inf, inf};
    max = {-inf, -inf, -inf};
    for (const auto& p : positions) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
    if (positions.empty())
        min = max = {};
}

} // namespace engine
