/*
 * Builds meshes by filling parallel position, normal and UV arrays and then indexing them. Most
 * shapes lay out a grid of vertices row by row, left to right and bottom to top as seen from the
 * front, and gridTriangles() relies on that order for the clockwise winding. Vertices are doubled
 * wherever a normal or UV must jump, as at box edges and texture seams. Builders end with apply(),
 * so the finished data has a new version.
 */
#include "engine/render/Primitives.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>

namespace engine::primitives {

namespace {

/// Quads of a (columns+1) x (rows+1) vertex grid starting at `first`, u to the right and v
/// up as seen from the front: bottom-left, top-left, top-right is clockwise.
void gridTriangles(Mesh& m, std::uint32_t first, int columns, int rows) {
    // A row has one vertex more than it has cells. With 2 columns the stride is 3, so from first =
    // 0 the cell i = 1, j = 1 has corners 4, 5, 7 and 8.
    const auto stride = static_cast<std::uint32_t>(columns + 1);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const std::uint32_t bl =
                first + static_cast<std::uint32_t>(j) * stride + static_cast<std::uint32_t>(i);
            const std::uint32_t br = bl + 1, tl = bl + stride, tr = tl + 1;
            m.triangles.insert(m.triangles.end(), {bl, tl, tr, bl, tr, br});
        }
}

/// One face of a box: outward normal n, v axis `up`; u = up x -n is "right" seen from outside.
void boxFace(Mesh& m, Vector3 n, Vector3 up, Vector3 half) {
    // For the face towards -z with up +y this gives +x, which is on the right for a viewer looking
    // along +z.
    const Vector3 right = Vector3::cross(up, -n);
    const Vector3 c = Vector3::scale(n, half), r = Vector3::scale(right, half),
                  u = Vector3::scale(up, half);
    // Taken before the insert, so it is the index of this face's bottom-left corner. The four
    // corners belong to this face alone, which keeps the box's edges hard.
    const auto first = static_cast<std::uint32_t>(m.positions.size());
    m.positions.insert(m.positions.end(), {c - r - u, c + r - u, c - r + u, c + r + u});
    m.normals.insert(m.normals.end(), 4, n);
    m.uvs.insert(m.uvs.end(), {{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    gridTriangles(m, first, 1, 1);
}

/// A ring point at angle t (radians) round the y axis: t = 0 faces -z, growing towards +x.
Vector3 around(float t) {
    return {std::sin(t), 0, -std::cos(t)};
}

} // namespace

MeshPtr box(Vector3 size) {
    auto m = std::make_shared<Mesh>("Cube");
    const Vector3 h = size * 0.5f;
    boxFace(*m, {0, 0, -1}, {0, 1, 0}, h);
    boxFace(*m, {0, 0, 1}, {0, 1, 0}, h);
    boxFace(*m, {1, 0, 0}, {0, 1, 0}, h);
    boxFace(*m, {-1, 0, 0}, {0, 1, 0}, h);
    // The top and bottom need an up axis along z, because y is parallel to their normals and the
    // cross product would vanish. The signs chosen make u run along +x on both.
    boxFace(*m, {0, 1, 0}, {0, 0, 1}, h);
    boxFace(*m, {0, -1, 0}, {0, 0, -1}, h);
    m->apply();
    return m;
}

MeshPtr sphere(float radius, int segments, int rings) {
    // Fewer than three segments or two rings would enclose no volume.
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    auto m = std::make_shared<Mesh>("Sphere");
    for (int j = 0; j <= rings; ++j) {
        const float v = static_cast<float>(j) / static_cast<float>(rings);
        const float lat = (v - 0.5f) * kPi;
        // The last column repeats the first position with u = 1 instead of 0; sharing one vertex
        // would squeeze the whole texture backwards into the last cell. The defaults give 25 x 17
        // = 425 vertices.
        for (int i = 0; i <= segments; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(segments);
            const Vector3 a = around(u * 2 * kPi);
            const Vector3 n{a.x * std::cos(lat), std::sin(lat), a.z * std::cos(lat)};
            m->positions.push_back(n * radius);
            m->normals.push_back(n);
            m->uvs.push_back({u, v});
        }
    }
    gridTriangles(*m, 0, segments, rings);
    m->apply();
    return m;
}

MeshPtr capsule(float radius, float height, int segments, int capRings) {
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 1);
    // Keeps body from going negative, which would push the caps through each other. At exactly two
    // radii the shape is a sphere.
    height = std::max(height, 2 * radius);
    auto m = std::make_shared<Mesh>("Capsule");
    const float body = height * 0.5f - radius;
    // Rings from the south pole up to the equator of the lower cap, then from the equator of
    // the upper cap to the north pole; the strip between the two equators is the body.
    for (int j = 0; j <= 2 * capRings + 1; ++j) {
        const bool upper = j > capRings;
        // The equator latitude is used twice: with capRings = 6, j = 6 and j = 7 both give k = 6,
        // first at -body and then at +body.
        const int k = upper ? j - 1 : j; // 0..2*capRings, latitude step
        const float lat = (static_cast<float>(k) / static_cast<float>(2 * capRings) - 0.5f) * kPi;
        const float y = std::sin(lat) * radius + (upper ? body : -body);
        for (int i = 0; i <= segments; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(segments);
            const Vector3 a = around(u * 2 * kPi);
            const Vector3 n{a.x * std::cos(lat), std::sin(lat), a.z * std::cos(lat)};
            m->positions.push_back({n.x * radius, y, n.z * radius});
            m->normals.push_back(n);
            // v follows y, not the ring number, so the texture is not stretched over the body.
            // With radius 0.5 and height 2 the equators sit at v = 0.25 and 0.75.
            m->uvs.push_back({u, (y + height * 0.5f) / height});
        }
    }
    gridTriangles(*m, 0, segments, 2 * capRings + 1);
    m->apply();
    return m;
}

MeshPtr cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    auto m = std::make_shared<Mesh>("Cylinder");
    const float h = height * 0.5f;
    for (int j = 0; j <= 1; ++j)
        for (int i = 0; i <= segments; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(segments);
            const Vector3 a = around(u * 2 * kPi);
            m->positions.push_back({a.x * radius, j ? h : -h, a.z * radius});
            // The side has its own rims with outward normals; the caps add theirs again with
            // vertical ones, so the edge stays sharp.
            m->normals.push_back(a);
            m->uvs.push_back({u, static_cast<float>(j)});
        }
    gridTriangles(*m, 0, segments, 1);
    // Caps: seen from above the ring runs anticlockwise, so the top fan goes centre, next,
    // this; the bottom (seen from below, mirrored) goes centre, this, next.
    for (int cap = 0; cap < 2; ++cap) {
        const bool top = cap == 0;
        const float y = top ? h : -h;
        const Vector3 n{0, top ? 1.0f : -1.0f, 0};
        // The centre's index must be read before it is pushed; the ring then starts at centre + 1.
        const auto centre = static_cast<std::uint32_t>(m->positions.size());
        m->positions.push_back({0, y, 0});
        m->normals.push_back(n);
        m->uvs.push_back({0.5f, 0.5f});
        for (int i = 0; i <= segments; ++i) {
            const Vector3 a =
                around(static_cast<float>(i) / static_cast<float>(segments) * 2 * kPi);
            m->positions.push_back({a.x * radius, y, a.z * radius});
            m->normals.push_back(n);
            // Flipping z for the bottom keeps its picture from appearing mirrored when seen from
            // below.
            m->uvs.push_back({a.x * 0.5f + 0.5f, (top ? a.z : -a.z) * 0.5f + 0.5f});
        }
        for (int i = 0; i < segments; ++i) {
            const std::uint32_t cur = centre + 1 + static_cast<std::uint32_t>(i), next = cur + 1;
            if (top)
                m->triangles.insert(m->triangles.end(), {centre, next, cur});
            else
                m->triangles.insert(m->triangles.end(), {centre, cur, next});
        }
    }
    m->apply();
    return m;
}

MeshPtr plane(Vector2 size, int subdivisions) {
    subdivisions = std::max(subdivisions, 1);
    auto m = std::make_shared<Mesh>("Plane");
    for (int j = 0; j <= subdivisions; ++j)
        for (int i = 0; i <= subdivisions; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(subdivisions);
            const float v = static_cast<float>(j) / static_cast<float>(subdivisions);
            // Rows advance along +z and columns along +x, which makes gridTriangles() wind the
            // cells clockwise as seen from above.
            m->positions.push_back({(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y});
            m->normals.push_back({0, 1, 0});
            m->uvs.push_back({u, v});
        }
    gridTriangles(*m, 0, subdivisions, subdivisions);
    m->apply();
    return m;
}

MeshPtr quad(Vector2 size) {
    auto m = std::make_shared<Mesh>("Quad");
    const float x = size.x * 0.5f, y = size.y * 0.5f;
    // The order is bottom-left, bottom-right, top-left, top-right, as gridTriangles() expects of a
    // grid of one cell.
    m->positions = {{-x, -y, 0}, {x, -y, 0}, {-x, y, 0}, {x, y, 0}};
    m->normals.assign(4, Vector3{0, 0, -1});
    m->uvs = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    gridTriangles(*m, 0, 1, 1);
    m->apply();
    return m;
}

MeshPtr combine(const std::vector<MeshPart>& parts, std::string name) {
    auto out = std::make_shared<Mesh>(std::move(name));
    for (const MeshPart& part : parts) {
        if (!part.mesh)
            continue;
        const Mesh& src = *part.mesh;
        // Indices of each part are shifted by the vertices already placed: after one 24-vertex
        // box, the next part's index 0 becomes 24.
        const auto first = static_cast<std::uint32_t>(out->positions.size());
        // The inverse transpose keeps normals perpendicular under uneven scaling: with x doubled,
        // a normal along (1, 1, 0) turns towards (0.5, 1, 0).
        const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(part.placement.m));
        // A negative determinant means the placement mirrors the part and reverses its winding;
        // swapping two corners below turns the faces outward again.
        const bool mirrored = glm::determinant(glm::mat3(part.placement.m)) < 0;
        for (std::size_t i = 0; i < src.positions.size(); ++i) {
            out->positions.push_back(part.placement.multiplyPoint(src.positions[i]));
            // Missing normals, UVs and colours get defaults, so the output arrays stay as long as
            // the positions.
            const Vector3 n = i < src.normals.size() ? src.normals[i] : Vector3{0, 1, 0};
            out->normals.push_back(Vector3(normalMatrix * n.glm()).normalized());
            out->uvs.push_back(i < src.uvs.size() ? src.uvs[i] : Vector2{});
            out->colors.push_back(i < src.colors.size() ? src.colors[i] : Color::white());
        }
        for (std::size_t t = 0; t + 2 < src.triangles.size(); t += 3) {
            const std::uint32_t a = src.triangles[t] + first, b = src.triangles[t + 1] + first,
                                c = src.triangles[t + 2] + first;
            if (mirrored)
                out->triangles.insert(out->triangles.end(), {a, c, b});
            else
                out->triangles.insert(out->triangles.end(), {a, b, c});
        }
    }
    out->apply();
    return out;
}

void setVertexColor(Mesh& mesh, Color color) {
    mesh.colors.assign(mesh.positions.size(), color);
    mesh.apply();
}

} // namespace engine::primitives
