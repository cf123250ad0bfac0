/*
 * Samples a height function once onto a square grid whose lines crowd towards the middle, then
 * answers from the stored samples. The constructor has to lay out the grid lines before it
 * samples, because each sample position is read back from them. Height queries and the mesh split
 * every cell along the same diagonal, so a queried height lies on the drawn surface.
 */
#include "content/worlds/Heightfield.h"

#include <algorithm>
#include <cmath>

namespace content::worlds {

using namespace engine;

Heightfield::Heightfield(float size, int cells, const HeightFn& height)
    : size_(size), cells_(std::max(cells, 1)) {
    coords_.resize(static_cast<std::size_t>(cells_) + 1);
    for (int i = 0; i <= cells_; ++i) {
        // The cubic's slope is 0.7 in the middle and 1.6 at the ends, so for a positive size the
        // lines keep rising, as the binary search in locate needs. Size 100 with 4 cells gives
        // -50, -19.375, 0, 19.375 and 50.
        const float u = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(cells_);
        coords_[static_cast<std::size_t>(i)] = size * 0.5f * (0.7f * u + 0.3f * u * u * u);
    }
    heights_.resize(static_cast<std::size_t>(cells_ + 1) * (cells_ + 1));
    for (int j = 0; j <= cells_; ++j)
        for (int i = 0; i <= cells_; ++i) {
            const Vector3 p = vertex(i, j);
            heights_[static_cast<std::size_t>(j) * (cells_ + 1) + i] = height(p.x, p.z);
        }
}

Vector3 Heightfield::vertex(int i, int j) const {
    const std::size_t k = static_cast<std::size_t>(j) * (cells_ + 1) + i;
    return {coords_[static_cast<std::size_t>(i)], k < heights_.size() ? heights_[k] : 0.0f,
            coords_[static_cast<std::size_t>(j)]};
}

int Heightfield::locate(float v, float& fraction) const {
    v = std::clamp(v, coords_.front(), coords_.back());
    auto it = std::upper_bound(coords_.begin(), coords_.end(), v);
    int i = static_cast<int>(it - coords_.begin()) - 1;
    // At the far edge upper_bound returns the end, so the index is pulled back to the last cell
    // and the fraction becomes 1.
    i = std::clamp(i, 0, cells_ - 1);
    const float a = coords_[static_cast<std::size_t>(i)],
                b = coords_[static_cast<std::size_t>(i) + 1];
    fraction = std::clamp((v - a) / (b - a), 0.0f, 1.0f);
    return i;
}

float Heightfield::height(float x, float z) const {
    float fx = 0, fz = 0;
    const int i = locate(x, fx), j = locate(z, fz);
    const float bl = at(i, j), br = at(i + 1, j), tl = at(i, j + 1), tr = at(i + 1, j + 1);
    // The cell's diagonal runs from bottom-left to top-right, as in the mesh.
    if (fz >= fx)
        return bl + fz * (tl - bl) + fx * (tr - tl);
    // The triangle bl, tr, br. On the diagonal both formulas reduce to bl + fx * (tr - bl), so the
    // surface has no step there.
    return bl + fx * (br - bl) + fz * (tr - br);
}

Vector3 Heightfield::normal(float x, float z) const {
    const float d = 1.0f;
    // Central differences over a span of 2 * d; using that span as y below saves dividing both
    // slopes by it.
    const float hx = height(x + d, z) - height(x - d, z), hz = height(x, z + d) - height(x, z - d);
    return Vector3{-hx, 2 * d, -hz}.normalized();
}

MeshPtr Heightfield::buildMesh(const ColorFn& color, float uvPerMetre, const char* name) const {
    // Shared vertices (a quarter of the vertex work of flat triangles on a software GPU);
    // the colour function sees each vertex and its smooth normal.
    auto m = std::make_shared<Mesh>(name);
    const std::size_t verts = static_cast<std::size_t>(cells_ + 1) * (cells_ + 1);
    m->positions.reserve(verts);
    m->normals.reserve(verts);
    m->uvs.reserve(verts);
    m->colors.reserve(verts);
    for (int j = 0; j <= cells_; ++j)
        for (int i = 0; i <= cells_; ++i) {
            const Vector3 p = vertex(i, j);
            // A border vertex lacks one neighbour, so it gets a one-sided slope. Dividing by the
            // real spacing is needed because the grid lines are uneven.
            const int il = std::max(i - 1, 0), ir = std::min(i + 1, cells_);
            const int jd = std::max(j - 1, 0), ju = std::min(j + 1, cells_);
            const float dx =
                coords_[static_cast<std::size_t>(ir)] - coords_[static_cast<std::size_t>(il)];
            const float dz =
                coords_[static_cast<std::size_t>(ju)] - coords_[static_cast<std::size_t>(jd)];
            const Vector3 n =
                Vector3{(at(il, j) - at(ir, j)) / dx, 1, (at(i, jd) - at(i, ju)) / dz}.normalized();
            m->positions.push_back(p);
            m->normals.push_back(n);
            m->uvs.push_back({p.x * uvPerMetre, p.z * uvPerMetre});
            m->colors.push_back(color(p, n));
        }
    m->triangles.reserve(static_cast<std::size_t>(cells_) * cells_ * 6);
    const auto stride = static_cast<std::uint32_t>(cells_ + 1);
    for (int j = 0; j < cells_; ++j)
        for (int i = 0; i < cells_; ++i) {
            // Relies on the vertices being pushed row by row, i fastest: with 4 cells, cell (1, 2)
            // starts at 2 * 5 + 1 = 11.
            const std::uint32_t bl =
                static_cast<std::uint32_t>(j) * stride + static_cast<std::uint32_t>(i);
            const std::uint32_t br = bl + 1, tl = bl + stride, tr = tl + 1;
            m->triangles.insert(m->triangles.end(), {bl, tl, tr, bl, tr, br});
        }
    m->apply();
    return m;
}

} // namespace content::worlds
