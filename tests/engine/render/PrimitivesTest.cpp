// Procedural meshes: faces wound clockwise from the outside, normals outwards, UVs in range.
#include "engine/render/Primitives.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace engine;

// The mesh is built by a function, so that happens inside the test and not while the parameters
// are registered.
struct Shape {
    const char* name;
    std::function<MeshPtr()> make;
    Vector3 centre; // a point inside (or below, for flat shapes) that normals point away from
};

class PrimitiveShape : public ::testing::TestWithParam<Shape> {};

// Winding, normals and position are checked against each other: the cross product of the edges
// must agree with the vertex normals, and those must point away from the shape's centre. Only
// signs matter, so nothing is normalised.
TEST_P(PrimitiveShape, IsWoundClockwiseFromOutsideWithOutwardNormalsAndUnitUvs) {
    MeshPtr m = GetParam().make();
    ASSERT_GT(m->triangleCount(), 0u);
    ASSERT_EQ(m->normals.size(), m->vertexCount());
    ASSERT_EQ(m->uvs.size(), m->vertexCount());
    for (std::size_t t = 0; t < m->triangles.size(); t += 3) {
        const std::uint32_t a = m->triangles[t], b = m->triangles[t + 1], c = m->triangles[t + 2];
        // Stops the test before a bad index is used. Normals were found to be as many as the
        // vertices, so this bound covers them too.
        ASSERT_LT(std::max({a, b, c}), m->vertexCount());
        const Vector3 pa = m->positions[a], pb = m->positions[b], pc = m->positions[c];
        // Clockwise seen from the front in a left-handed world: (b - a) x (c - a) faces out.
        const Vector3 face = Vector3::cross(pb - pa, pc - pa);
        // The cross product is twice the triangle's area long, so this skips triangles where that
        // length is under 1e-6; their direction would be noise.
        if (face.sqrMagnitude() < 1e-12f)
            continue; // degenerate triangles at the poles
        const Vector3 n = m->normals[a] + m->normals[b] + m->normals[c];
        EXPECT_GT(Vector3::dot(face, n), 0) << GetParam().name << " triangle " << t / 3;
        const Vector3 mid = (pa + pb + pc) / 3;
        // For the quad, with centre (0, 0, 1), the summed normal is (0, 0, -3) and mid - centre
        // has z = -1, which gives 3.
        EXPECT_GT(Vector3::dot(n, mid - GetParam().centre), 0)
            << GetParam().name << " triangle " << t / 3;
    }
    for (const Vector2& uv : m->uvs) {
        EXPECT_GE(uv.x, -1e-5f);
        EXPECT_LE(uv.x, 1 + 1e-5f);
        EXPECT_GE(uv.y, -1e-5f);
        EXPECT_LE(uv.y, 1 + 1e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PrimitiveShape,
    ::testing::Values(Shape{"Box",
                            [] {
                                return primitives::box({2, 1, 3});
                            },
                            {}},
                      Shape{"Sphere", [] { return primitives::sphere(); }, {}},
                      Shape{"Capsule", [] { return primitives::capsule(0.5f, 3); }, {}},
                      Shape{"Cylinder", [] { return primitives::cylinder(); }, {}},
                      Shape{"Plane",
                            [] {
                                return primitives::plane({4, 4}, 3);
                            },
                            {0, -1, 0}},
                      Shape{"Quad", [] { return primitives::quad(); }, {0, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Primitives, QuadUvRunsFromBottomLeftToTopRightSeenLookingForward) {
    MeshPtr q = primitives::quad();
    for (std::size_t i = 0; i < q->vertexCount(); ++i) {
        // Corners lie at -0.5 and 0.5, so (-0.5, -0.5) maps to (0, 0) and (0.5, 0.5) to (1, 1).
        EXPECT_FLOAT_EQ(q->uvs[i].x, q->positions[i].x + 0.5f);
        EXPECT_FLOAT_EQ(q->uvs[i].y, q->positions[i].y + 0.5f);
        EXPECT_EQ(q->normals[i], Vector3(0, 0, -1));
    }
}

TEST(Primitives, BoxFacesEachMapTheWholeTexture) {
    MeshPtr b = primitives::box();
    ASSERT_EQ(b->vertexCount(), 24u);
    // Relies on the vertex order: face k owns the four vertices from 4k on, none shared with
    // another face, hence 24 for six faces.
    for (std::size_t face = 0; face < 6; ++face) {
        // Minimum and maximum start at the opposite ends, so they reach 0 and 1 only if some
        // vertex of the face really has those values.
        float minU = 1, maxU = 0, minV = 1, maxV = 0;
        for (std::size_t i = face * 4; i < face * 4 + 4; ++i) {
            minU = std::min(minU, b->uvs[i].x), maxU = std::max(maxU, b->uvs[i].x);
            minV = std::min(minV, b->uvs[i].y), maxV = std::max(maxV, b->uvs[i].y);
        }
        EXPECT_EQ(minU, 0);
        EXPECT_EQ(maxU, 1);
        EXPECT_EQ(minV, 0);
        EXPECT_EQ(maxV, 1);
    }
    // The face seen by a camera looking +z has u growing to the right (+x).
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(b->uvs[i].x, b->positions[i].x + 0.5f);
}

TEST(Primitives, CombinePlacesPartsAndKeepsMirroredFacesOutward) {
    MeshPtr box = primitives::box();
    const Matrix4 moved = Matrix4::trs({5, 0, 0}, Quaternion::euler(0, 90, 0), {2, 2, 2});
    // A scale of -1 in x turns the winding round, so combine has to reverse these triangles for
    // them to face outwards again.
    const Matrix4 mirrored = Matrix4::trs({-5, 0, 0}, Quaternion::identity(), {-1, 1, 1});
    MeshPtr both = primitives::combine({{box.get(), moved}, {box.get(), mirrored}}, "Pair");
    ASSERT_EQ(both->vertexCount(), 48u);
    ASSERT_EQ(both->triangleCount(), 24u);
    EXPECT_EQ(both->name(), "Pair");
    Vector3 lo, hi;
    both->bounds(lo, hi);
    // The mirrored unit box reaches from -5.5 to -4.5 and the one scaled by 2 from 4 to 6; its
    // quarter turn doesn't change that extent.
    EXPECT_NEAR(lo.x, -5.5f, 1e-5);
    EXPECT_NEAR(hi.x, 6, 1e-5);
    for (std::size_t t = 0; t < both->triangles.size(); t += 3) {
        const auto a = both->triangles[t], b = both->triangles[t + 1], c = both->triangles[t + 2];
        const Vector3 face = Vector3::cross(both->positions[b] - both->positions[a],
                                            both->positions[c] - both->positions[a]);
        // A box has 12 triangles, or 36 indices, and parts keep their order, so indices below 36
        // belong to the moved box.
        const Vector3 centre = t < 36 ? Vector3{5, 0, 0} : Vector3{-5, 0, 0};
        EXPECT_GT(Vector3::dot(face, both->positions[a] - centre), 0) << t / 3;
        EXPECT_GT(Vector3::dot(both->normals[a], both->positions[a] - centre), 0);
    }
    primitives::setVertexColor(*both, Color::red());
    ASSERT_EQ(both->colors.size(), 48u);
    EXPECT_EQ(both->colors[17], Color::red());
}

} // namespace
