// Heightfield: a square grid of heights centred on the origin, sampled from a height
// function once. It answers the ground height anywhere (on the same triangles as its mesh,
// so props sit exactly on the ground) and builds a low-poly terrain mesh whose vertex
// colours come from a colour function.
#pragma once

#include "engine/render/Mesh.h"

#include <functional>
#include <vector>

namespace content::worlds {

class Heightfield {
public:
    using HeightFn = std::function<float(float x, float z)>;
    /// Colour of a terrain vertex from its position and its (upward) normal.
    using ColorFn = std::function<engine::Color(engine::Vector3 centre, engine::Vector3 normal)>;

    /// `size` metres a side, `cells` cells a side (2 triangles each). The cells are finest in
    /// the middle, where the driving is, and grow towards the edges (up to about twice the
    /// middle's size), which keeps the triangle count low for a software GPU.
    Heightfield(float size, int cells, const HeightFn& height);

    float size() const { return size_; }
    int cells() const { return cells_; }
    /// Ground height at (x, z); outside the grid, the height of the nearest edge.
    float height(float x, float z) const;
    /// Upward normal of the triangle under (x, z).
    engine::Vector3 normal(float x, float z) const;
    /// The terrain: one vertex per grid point, UVs in world metres x `uvPerMetre`.
    engine::MeshPtr buildMesh(const ColorFn& color, float uvPerMetre,
                              const char* name = "Terrain") const;

private:
    float at(int i, int j) const {
        return heights_[static_cast<std::size_t>(j) * (cells_ + 1) + i];
    }
    engine::Vector3 vertex(int i, int j) const;
    /// The cell index along one axis and the fraction across it.
    int locate(float v, float& fraction) const;

    float size_;
    int cells_;
    std::vector<float> coords_; // grid line positions, the same on x and z
    std::vector<float> heights_;
};

} // namespace content::worlds
