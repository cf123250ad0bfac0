// Skid marks as the road shows them: see-through and lit like the ground, fading out after
// their delay, each on its own clock, and gone from the mesh once all have faded.
#include "vehicle/SkidMarks.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace vehicle;

namespace {

void runUntil(Runtime& rt, double t) {
    while (rt.time().time() < t - 1e-6)
        rt.step(1.0f / 60);
}

float drawnAlpha(const SkidMarks& s, int mark) {
    return s.mesh->colors[static_cast<std::size_t>(mark) * 4].a;
}

} // namespace

TEST(SkidMarks, MarksFadeOutOnTheirOwnClocksAndLeaveAnEmptyMesh) {
    Runtime rt;
    SkidMarks& s = SkidMarks::find(rt);
    s.fadeDelay = 2;
    s.fadeTime = 4;
    const MeshRenderer* r = s.sceneObject().getComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_LT(r->sharedMaterial()->color().a, 1.0f) << "the road shows through";
    EXPECT_EQ(r->sharedMaterial()->shader(), "Standard") << "lit and shadowed like the road";

    rt.step(1.0f / 60);
    s.addSegment({0, 0, 0}, {0, 0, 1}, Vector3::up(), 0.25f, 0.8f);
    runUntil(rt, 1);
    s.addSegment({0, 0, 1}, {0, 0, 2}, Vector3::up(), 0.25f, 1.0f);

    // A refade lands at most a quarter second late: 0.8 x 0.25 / 4 of the first mark's
    // opacity, 0.25 / 4 of the second's.
    const struct {
        double t;
        float first, second;
    } table[] = {{2.0, 0.8f, 1.0f}, {4.0, 0.4f, 0.75f}, {6.2, 0.0f, 0.2f}};
    for (auto& row : table) {
        SCOPED_TRACE(row.t);
        runUntil(rt, row.t);
        ASSERT_EQ(s.markCount(), 2);
        EXPECT_NEAR(s.markOpacity(0), row.first, 0.02f);
        EXPECT_NEAR(s.markOpacity(1), row.second, 0.02f);
        EXPECT_NEAR(drawnAlpha(s, 0), row.first, 0.06f);
        EXPECT_NEAR(drawnAlpha(s, 1), row.second, 0.07f);
    }
    runUntil(rt, 7.5);
    EXPECT_EQ(s.markCount(), 0);
    EXPECT_TRUE(s.mesh->triangles.empty());
    EXPECT_TRUE(s.mesh->positions.empty());

    // Marks laid afterwards start again from the empty ring.
    s.addSegment({0, 0, 0}, {0, 0, 1}, Vector3::up(), 0.25f, 1.0f);
    EXPECT_EQ(s.markCount(), 1);
    EXPECT_EQ(s.mesh->triangles.size(), 6u);
}

TEST(SkidMarks, FindGivesTheOneInTheSceneAndMakesOneOnlyWhenThereIsNone) {
    Runtime rt;
    auto& own = rt.createObject("RoadMarks").addComponent<SkidMarks>();
    EXPECT_EQ(&SkidMarks::find(rt), &own);
    EXPECT_EQ(&SkidMarks::find(rt), &own) << "asked again, still the same one";
    own.sceneObject().setActive(false);
    SkidMarks& made = SkidMarks::find(rt);
    EXPECT_NE(&made, &own) << "a hidden one lays no marks; a new one is made";
    EXPECT_EQ(&SkidMarks::find(rt), &made);
}
