// The paintable body: its UV layout gives every spot of the body one texel of its own, and
// the factory paint is drawn in that layout.
#include "content/cars/CarBody.h"
#include "content/cars/CarPaint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace content;
using engine::Vector2;

namespace {

class EveryModel : public ::testing::TestWithParam<CarModel> {};

std::string modelName(const ::testing::TestParamInfo<CarModel>& info) {
    return carName(info.param);
}

float cross(Vector2 a, Vector2 b, Vector2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

} // namespace

TEST_P(EveryModel, IslandsAreSeparateRectanglesInsideTheTexture) {
    const auto islands = bodyUvIslands(GetParam());
    std::set<std::string> names;
    for (const UvIsland& a : islands) {
        names.insert(a.name);
        EXPECT_GE(a.u0, 0.0f) << a.name;
        EXPECT_GE(a.v0, 0.0f) << a.name;
        EXPECT_LE(a.u1, 1.0f) << a.name;
        EXPECT_LE(a.v1, 1.0f) << a.name;
        EXPECT_GT(a.u1 - a.u0, 0.01f) << a.name;
        EXPECT_GT(a.v1 - a.v0, 0.01f) << a.name;
        for (const UvIsland& b : islands) {
            if (&a == &b)
                continue;
            // Apart by the margin, not just touching: filtering must not mix panels.
            UvIsland grown{a.name, a.u0 - kIslandMargin * 0.99f, a.v0 - kIslandMargin * 0.99f,
                           a.u1 + kIslandMargin * 0.99f, a.v1 + kIslandMargin * 0.99f};
            EXPECT_FALSE(grown.overlaps(b)) << a.name << " and " << b.name;
        }
    }
    for (const char* panel :
         {"Hood", "Roof", "LeftSide", "RightSide", "Front", "Back", "Windshield", "Underside"})
        EXPECT_TRUE(names.count(panel)) << panel;
    EXPECT_EQ(names.size(), islands.size()) << "panel names are unique";
}

// Rasterise every body triangle in texture space: no texel may belong to two triangles (the
// painter would paint two spots at once), and every triangle stays inside its own island.
TEST_P(EveryModel, EveryBodySpotHasItsOwnTexels) {
    const CarBody body = buildCarBody(carDesign(GetParam()));
    const engine::Mesh& m = *body.mesh;
    ASSERT_EQ(m.uvs.size(), m.positions.size());
    ASSERT_EQ(body.trianglePanel.size(), m.triangleCount());
    constexpr int kGrid = 1024;
    std::vector<unsigned char> hits(kGrid * kGrid, 0);
    int doubled = 0;
    for (std::size_t t = 0; t < m.triangleCount(); ++t) {
        const Vector2 a = m.uvs[m.triangles[t * 3]], b = m.uvs[m.triangles[t * 3 + 1]],
                      c = m.uvs[m.triangles[t * 3 + 2]];
        const UvIsland& island = body.panels[body.trianglePanel[t]].island;
        for (Vector2 p : {a, b, c})
            ASSERT_TRUE(island.contains(p)) << island.name << " triangle " << t;
        const float area = cross(a, b, c);
        ASSERT_GT(std::fabs(area), 1e-9f) << "flat in texture space: " << island.name;
        const float s = area > 0 ? 1.0f : -1.0f;
        const int x0 = static_cast<int>(std::min({a.x, b.x, c.x}) * kGrid);
        const int x1 = static_cast<int>(std::max({a.x, b.x, c.x}) * kGrid);
        const int y0 = static_cast<int>(std::min({a.y, b.y, c.y}) * kGrid);
        const int y1 = static_cast<int>(std::max({a.y, b.y, c.y}) * kGrid);
        for (int y = y0; y <= y1 && y < kGrid; ++y)
            for (int x = x0; x <= x1 && x < kGrid; ++x) {
                const Vector2 p{(x + 0.5f) / kGrid, (y + 0.5f) / kGrid};
                // strictly inside, so shared edges do not count twice
                const float eps = 1e-6f;
                if (cross(a, b, p) * s > eps && cross(b, c, p) * s > eps &&
                    cross(c, a, p) * s > eps && ++hits[y * kGrid + x] > 1)
                    ++doubled;
            }
    }
    EXPECT_EQ(doubled, 0);
}

TEST_P(EveryModel, FactoryPaintFollowsTheLayout) {
    const CarDesign& design = carDesign(GetParam());
    const CarBody body = buildCarBody(design);
    const auto tex = makePaintTexture(design, body);
    EXPECT_EQ(tex->name(), paintTextureName(GetParam()));
    EXPECT_EQ(tex->width(), kPaintTextureSize);
    EXPECT_EQ(tex->height(), kPaintTextureSize);

    auto nearPaint = [&](engine::Color c) {
        return std::fabs(c.r - design.paint.r) < 0.2f && std::fabs(c.g - design.paint.g) < 0.2f &&
               std::fabs(c.b - design.paint.b) < 0.2f;
    };
    auto luminance = [](engine::Color c) { return 0.3f * c.r + 0.6f * c.g + 0.1f * c.b; };
    // Middle of a door (off the seams): the model's paint.
    const BodyPanel* side = body.panel("RightSide");
    ASSERT_NE(side, nullptr);
    const float doorZ = 0.5f * (design.cabin.baseRearZ + design.cabin.baseFrontZ) + 0.08f;
    const float doorY = 0.5f * (design.sillY + design.cabin.baseY);
    const Vector2 door = side->flatToUv({doorZ, doorY});
    EXPECT_TRUE(nearPaint(tex->getPixelUV(door.x, door.y)));
    // Under each window pane the texture is glass-dark.
    int panes = 0;
    for (const BodyPanel& p : body.panels)
        for (const auto& dark : p.darkAreas) {
            Vector2 centre{};
            for (Vector2 f : dark)
                centre = centre + f * (1.0f / dark.size());
            const Vector2 uv = p.flatToUv(centre);
            EXPECT_LT(luminance(tex->getPixelUV(uv.x, uv.y)), 0.12f) << p.name;
            ++panes;
        }
    EXPECT_EQ(panes, static_cast<int>(body.windows.size()));
    EXPECT_GE(panes, 4);
}

INSTANTIATE_TEST_SUITE_P(Cars, EveryModel, ::testing::ValuesIn(kAllCarModels), modelName);

TEST(Triangulate, CoversConcaveOutlinesInEitherWinding) {
    // A side outline with a notch (a wheel arch), given both ways round.
    std::vector<Vector2> outline{{0, 0},    {1, 0}, {1, 0.5f}, {1.5f, 0.5f},
                                 {1.5f, 0}, {3, 0}, {3, 1},    {0, 1}};
    const float area = 3 * 1 - 0.5f * 0.5f;
    for (bool reversed : {false, true}) {
        auto poly = outline;
        if (reversed)
            std::reverse(poly.begin(), poly.end());
        const auto tris = detail::triangulate(poly);
        float sum = 0;
        for (const auto& t : tris) {
            const float a = cross(poly[t[0]], poly[t[1]], poly[t[2]]);
            sum += std::fabs(a) * 0.5f;
            // all the same turn as the outline: no folded triangles
            EXPECT_EQ(a > 0, !reversed);
        }
        EXPECT_NEAR(sum, area, 1e-5f) << (reversed ? "reversed" : "forward");
        // every corner is a triangle corner: no T-junctions along the outline
        std::set<int> used;
        for (const auto& t : tris)
            used.insert(t.begin(), t.end());
        EXPECT_EQ(used.size(), poly.size());
    }
}
