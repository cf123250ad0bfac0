// Meshes: positions, normals, one UV set and triangles (three indices each).
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Mesh {
public:
    explicit Mesh(std::string name = {}) : name_(std::move(name)) {}
    // A copy has the same data but no GPU side of its own yet.
    Mesh(const Mesh& o);
    Mesh& operator=(const Mesh& o);
    ~Mesh();

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    /// Per-vertex colours (optional; empty = white).
    std::vector<Color> colors;
    /// Three indices per triangle, clockwise seen from the front (left-handed world).
    std::vector<std::uint32_t> triangles;

    std::size_t vertexCount() const { return positions.size(); }
    std::size_t triangleCount() const { return triangles.size() / 3; }
    /// Smooth normals from the triangles.
    void recalculateNormals();
    /// Axis-aligned bounds in the mesh's own space.
    void bounds(Vector3& min, Vector3& max) const;
    /// Marks the data changed: the next draw uploads it.
    void apply() { version_ = nextVersion(); }
    /// Changes with every apply(); no two meshes' data ever share a version, so a mesh and
    /// its version name its data even after another mesh takes over its memory.
    std::uint64_t version() const { return version_; }

    // GPU side, owned by the renderer. A mesh that spans a large area (a map's terrain or
    // merged scenery) is uploaded with its triangles grouped by area, one chunk each, so the
    // renderer can skip the chunks outside the view; a small mesh is one chunk.
    struct GpuChunk {
        unsigned firstIndex = 0, indexCount = 0;
        Vector3 min, max; // in the mesh's own space
    };
    unsigned gpuVao = 0, gpuVbo = 0, gpuIbo = 0;
    unsigned gpuIndexCount = 0;
    std::uint64_t gpuVersion = 0;
    std::vector<GpuChunk> gpuChunks;
    /// Every triangle's corners share one normal (a faceted mesh): the sun's light worked out
    /// per vertex is then exactly the light worked out per pixel.
    bool gpuFlat = false;

private:
    static std::uint64_t nextVersion();
    std::string name_;
    std::uint64_t version_ = nextVersion();
};

using MeshPtr = std::shared_ptr<Mesh>;

} // namespace engine
