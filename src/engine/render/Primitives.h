// Procedural meshes with normals and UVs (y up, left-handed, triangles clockwise seen from
// the front), plus helpers for content meshes: combine parts with placements and paint a
// solid vertex colour.
#pragma once

#include "engine/render/Mesh.h"

#include <vector>

namespace engine::primitives {

/// Centred box; every face has its own 0..1 UVs (u right, v up, seen from outside).
MeshPtr box(Vector3 size = {1, 1, 1});
/// Centred UV sphere; u runs once round (seam facing -z), v from the south pole (0) to the north
/// (1).
MeshPtr sphere(float radius = 0.5f, int segments = 24, int rings = 16);
/// Upright capsule of total height `height` (at least 2 x radius); v follows the height.
MeshPtr capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int capRings = 6);
/// Upright closed cylinder; sides wrap u round and v up the height, caps are mapped flat.
MeshPtr cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
/// Flat ground in the xz plane facing up, `subdivisions` cells a side, UVs 0..1 across
/// (u along +x, v along +z).
MeshPtr plane(Vector2 size = {10, 10}, int subdivisions = 10);
/// A 1x1 (or `size`) quad in the xy plane facing -z: seen from a camera looking +z, UV (0,0)
/// is the bottom left and (1,1) the top right.
MeshPtr quad(Vector2 size = {1, 1});

struct MeshPart {
    const Mesh* mesh = nullptr;
    Matrix4 placement;
};
/// One mesh from placed parts (normals follow; mirrored placements keep faces outward).
MeshPtr combine(const std::vector<MeshPart>& parts, std::string name = {});
/// Sets every vertex's colour.
void setVertexColor(Mesh& mesh, Color color);

} // namespace engine::primitives
