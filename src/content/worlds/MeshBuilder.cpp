/*
 * Appends shapes to one growing mesh until finish hands it over. Each piece notes the current
 * vertex count, adds its positions, normals, UVs and colours in equal numbers, then writes
 * triangle indices offset by that count. Boxes, cones and rocks are broken down into quads and
 * triangles that own their vertices, which gives flat shading; existing meshes are copied in
 * through a placement matrix. Faces are wound clockwise seen from the front, and the flat normals
 * follow from that winding.
 */
#include "content/worlds/MeshBuilder.h"

#include "engine/render/Primitives.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <vector>

namespace content::worlds {

using namespace engine;

namespace {

// Mixes the bits so that neighbouring inputs give unrelated results; the same input repeats
// exactly, so a rock looks the same on each build.
std::uint32_t hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

float unit(std::uint32_t h) {
    // Keeps 24 bits, which a float holds exactly; the result runs from 0 to 1 with both ends
    // possible.
    return static_cast<float>(h & 0xFFFFFF) / 16777215.0f;
}

} // namespace

void MeshBuilder::add(const Mesh& part, const Matrix4& placement, Color color) {
    Mesh& out = *mesh_;
    const auto first = static_cast<std::uint32_t>(out.positions.size());
    // The inverse transpose keeps normals perpendicular to their surface under unequal scaling. It
    // needs an invertible matrix, so no axis may be scaled to zero.
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(placement.m));
    for (std::size_t i = 0; i < part.positions.size(); ++i) {
        out.positions.push_back(placement.multiplyPoint(part.positions[i]));
        const Vector3 n = i < part.normals.size() ? part.normals[i] : Vector3{0, 1, 0};
        out.normals.push_back(Vector3(normalMatrix * n.glm()).normalized());
        out.uvs.push_back(i < part.uvs.size() ? part.uvs[i] : Vector2{});
        out.colors.push_back(i < part.colors.size() ? part.colors[i] * color : color);
    }
    // The winding is copied as it stands, so a placement must not mirror the part or its faces
    // would point inwards.
    for (std::uint32_t t : part.triangles)
        out.triangles.push_back(t + first);
}

void MeshBuilder::quad(Vector3 bl, Vector3 br, Vector3 tl, Vector3 tr, Color color, Vector2 uv0,
                       Vector2 uv1) {
    Mesh& m = *mesh_;
    const auto first = static_cast<std::uint32_t>(m.positions.size());
    // Taken from the upper-left triangle alone and given to all four corners, so a quad that is
    // not quite planar is still shaded as one face.
    const Vector3 n = Vector3::cross(tl - bl, tr - bl).normalized();
    m.positions.insert(m.positions.end(), {bl, br, tl, tr});
    m.normals.insert(m.normals.end(), {n, n, n, n});
    m.uvs.insert(m.uvs.end(), {uv0, {uv1.x, uv0.y}, {uv0.x, uv1.y}, uv1});
    m.colors.insert(m.colors.end(), {color, color, color, color});
    m.triangles.insert(m.triangles.end(),
                       {first, first + 2, first + 3, first, first + 3, first + 1});
}

void MeshBuilder::triangle(Vector3 a, Vector3 b, Vector3 c, Color color, Vector2 ua, Vector2 ub,
                           Vector2 uc) {
    Mesh& m = *mesh_;
    const auto first = static_cast<std::uint32_t>(m.positions.size());
    const Vector3 n = Vector3::cross(b - a, c - a).normalized();
    m.positions.insert(m.positions.end(), {a, b, c});
    m.normals.insert(m.normals.end(), {n, n, n});
    m.uvs.insert(m.uvs.end(), {ua, ub, uc});
    m.colors.insert(m.colors.end(), {color, color, color});
    m.triangles.insert(m.triangles.end(), {first, first + 1, first + 2});
}

void MeshBuilder::box(Vector3 base, Vector3 size, float yawDeg, Color color, Vector2 uvPerMetre,
                      Vector2 capUv) {
    const Quaternion q = Quaternion::euler(0, yawDeg, 0);
    const Vector3 hx = q * Vector3{size.x * 0.5f, 0, 0}, hz = q * Vector3{0, 0, size.z * 0.5f};
    const Vector3 up{0, size.y, 0};
    // Bottom corners: left/right along x, near/far along z.
    const Vector3 ln = base - hx - hz, rn = base + hx - hz, lf = base - hx + hz,
                  rf = base + hx + hz;
    // A box 8 wide, 6.4 high and 4 deep with uvPerMetre (0.25, 0.3125) gets 2 x 2 repeats on the
    // front and back, and 1 x 2 on the left and right.
    const float uX = size.x * uvPerMetre.x, uZ = size.z * uvPerMetre.x, v = size.y * uvPerMetre.y;
    quad(ln, rn, ln + up, rn + up, color, {0, 0}, {uX, v}); // front (-z)
    quad(rf, lf, rf + up, lf + up, color, {0, 0}, {uX, v}); // back (+z)
    quad(lf, ln, lf + up, ln + up, color, {0, 0}, {uZ, v}); // left (-x)
    quad(rn, rf, rn + up, rf + up, color, {0, 0}, {uZ, v}); // right (+x)
    // With a given capUv both corners are the same point, so the whole cap takes one spot of the
    // texture. Otherwise both cap axes use uvPerMetre.x.
    const Vector2 c0 = capUv.x >= 0 ? capUv : Vector2{0, 0};
    const Vector2 c1 = capUv.x >= 0 ? capUv : Vector2{size.x * uvPerMetre.x, size.z * uvPerMetre.x};
    quad(ln + up, rn + up, lf + up, rf + up, color, c0, c1); // top
    quad(rn, ln, rf, lf, color, c0, c1);                     // bottom
}

void MeshBuilder::box(Vector3 centre, Vector3 size, Quaternion rotation, Color color) {
    // Built on the first call and shared by later ones; add copies it scaled to size, so the
    // shared mesh is not changed.
    static const MeshPtr unitBox = primitives::box({1, 1, 1});
    add(*unitBox, Matrix4::trs(centre, rotation, size), color);
}

void MeshBuilder::cone(Vector3 base, float radiusBottom, float radiusTop, float height,
                       int segments, Color color, float yawDeg, bool openTop) {
    // Fewer than three segments enclose no volume. No bottom face is made, so the underside stays
    // open.
    const float step = 2 * kPi / static_cast<float>(segments);
    const float yaw = yawDeg * kDeg2Rad;
    const Vector3 apex = base + Vector3{0, height, 0};
    for (int i = 0; i < segments; ++i) {
        const float a0 = yaw + step * static_cast<float>(i), a1 = a0 + step;
        // Going round clockwise seen from above keeps the outer face in front.
        const Vector3 d0{std::sin(a0), 0, std::cos(a0)}, d1{std::sin(a1), 0, std::cos(a1)};
        const Vector3 b0 = base + d0 * radiusBottom, b1 = base + d1 * radiusBottom;
        const float u0 = static_cast<float>(i) / static_cast<float>(segments),
                    u1 = static_cast<float>(i + 1) / static_cast<float>(segments);
        // A top this narrow counts as a point: one triangle per side avoids a quad with a
        // collapsed edge, and no cap is needed.
        if (radiusTop <= 0.001f) {
            triangle(b1, apex, b0, color, {u1, 0}, {(u0 + u1) * 0.5f, 1}, {u0, 0});
        } else {
            const Vector3 t0 = apex + d0 * radiusTop, t1 = apex + d1 * radiusTop;
            quad(b1, b0, t1, t0, color, {u1, 0}, {u0, 1});
            if (!openTop)
                triangle(apex, t0, t1, color, {0.5f, 0.5f},
                         {0.5f + d0.x * 0.5f, 0.5f + d0.z * 0.5f},
                         {0.5f + d1.x * 0.5f, 0.5f + d1.z * 0.5f});
        }
    }
}

void MeshBuilder::rock(Vector3 centre, Vector3 size, Color color, unsigned seed, int segments,
                       int rings) {
    // At least two rings are needed so that the bottom and top rows of facets are different rows,
    // each with only one pole.
    const int kSeg = std::clamp(segments, 3, 16), kRings = std::clamp(rings, 2, 8);
    std::vector<Vector3> ptStore(static_cast<std::size_t>((kRings + 1) * kSeg));
    auto pts = [&](int r, int s) -> Vector3& {
        return ptStore[static_cast<std::size_t>(r * kSeg + s)];
    };
    for (int r = 0; r <= kRings; ++r) {
        const float lat = -kPi / 2 + kPi * static_cast<float>(r) / static_cast<float>(kRings);
        for (int s = 0; s < kSeg; ++s) {
            const float lon = 2 * kPi * static_cast<float>(s) / static_cast<float>(kSeg) +
                              static_cast<float>(seed % 7);
            // Scales the distance from the centre by 0.75 to 1.2, so bumps can reach 20 percent
            // beyond half of size.
            const float jitter =
                0.75f + 0.45f * unit(hash(seed * 131u + static_cast<unsigned>(r * kSeg + s)));
            const bool pole = r == 0 || r == kRings;
            const Vector3 d{std::cos(lat) * std::sin(lon), std::sin(lat),
                            std::cos(lat) * std::cos(lon)};
            // All points of a pole row must coincide to close the rock, so they skip the jitter
            // and the sideways part, which float rounding would leave slightly off zero.
            const Vector3 p = pole ? Vector3{0, d.y, 0} : d * jitter;
            pts(r, s) = centre + Vector3::scale(p, size * 0.5f);
        }
    }
    for (int r = 0; r < kRings; ++r)
        for (int s = 0; s < kSeg; ++s) {
            const int s1 = (s + 1) % kSeg;
            // Brightness varies from 0.85 to 1.15 per facet. With at most 16 segments, r * 31 + s
            // differs for every facet.
            const float shade = 0.85f + 0.3f * unit(hash(seed + static_cast<unsigned>(r * 31 + s)));
            const Color c{color.r * shade, color.g * shade, color.b * shade, color.a};
            // Rings go up with latitude and round with longitude (clockwise from above).
            const Vector3 bl = pts(r, s1), br = pts(r, s), tl = pts(r + 1, s1), tr = pts(r + 1, s);
            // In the bottom row bl and br are the same pole point, and in the top row tl and tr
            // are, so one triangle fills each facet there.
            if (r == 0)
                triangle(bl, tl, tr, c);
            else if (r == kRings - 1)
                triangle(bl, tl, br, c);
            else
                quad(bl, br, tl, tr, c);
        }
}

MeshPtr MeshBuilder::finish() {
    MeshPtr out = mesh_;
    out->apply();
    // A fresh mesh keeps later pieces out of the one just returned. A reference taken earlier from
    // mesh() still points to the returned one.
    mesh_ = std::make_shared<Mesh>(out->name());
    return out;
}

} // namespace content::worlds
