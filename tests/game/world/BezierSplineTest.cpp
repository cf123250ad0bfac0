// The bird path: segments picked by t, evaluated in world space, ends clamped.
#include "game/world/BezierSpline.h"

#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

using namespace engine;
using game::BezierSpline;

namespace {

void expectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_LT(Vector3::distance(a, b), tol) << toString(a) << " vs " << toString(b);
}

struct Path : ::testing::Test {
    Runtime rt;
    SceneObject& object = rt.createObject("Path");
    BezierSpline& spline = object.addComponent<BezierSpline>();
    Path() {
        // Moved, turned a quarter about y and doubled: world = (10, 0, 0) + R * 2p.
        object.transform().setPosition({10, 0, 0});
        object.transform().setEulerAngles({0, 90, 0});
        object.transform().setLocalScale({2, 2, 2});
    }
    Vector3 world(Vector3 local) const { return object.transform().transformPoint(local); }
};

TEST_F(Path, OneSegmentEndsAtItsLastPointInWorldSpace) {
    spline.points = {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 1}};
    expectNear(spline.GetPoint(1), world({4, 0, 1}));
    expectNear(spline.GetPoint(1), Vector3{10, 0, 0} + Vector3{2, 0, -8});
    expectNear(spline.GetPoint(0), Vector3{10, 0, 0});
    expectNear(spline.GetPoint(7), world({4, 0, 1})); // past the end stays at the end
    expectNear(spline.GetPoint(-3), world({0, 0, 0}));
    // The middle of a cubic: (p0 + 3 p1 + 3 p2 + p3) / 8.
    expectNear(spline.GetPoint(0.5f), world(Vector3{0 + 3 + 9 + 4, 0 + 6 + 6 + 0, 1} / 8));
}

TEST_F(Path, SegmentsShareTheirEndsAndSplitTEvenly) {
    // Two straight segments with evenly spaced handles: the point moves at an even pace.
    spline.points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {3, 2, 0}, {3, 3, 0}};
    ASSERT_EQ(spline.CurveCount(), 2);
    expectNear(spline.GetPoint(0.25f), world({1.5f, 0, 0}));
    expectNear(spline.GetPoint(0.5f), world({3, 0, 0}));
    expectNear(spline.GetPoint(0.75f), world({3, 1.5f, 0}));
    expectNear(spline.GetPoint(1), world({3, 3, 0}));
    // Velocity: 3 (p1 - p0) per unit of a segment's own t, turned and scaled, not moved.
    expectNear(spline.GetVelocity(0.25f), object.transform().transformDirection({6, 0, 0}));
    expectNear(spline.GetVelocity(1), object.transform().transformDirection({0, 6, 0}));
    expectNear(spline.GetDirection(0.25f), {0, 0, -1});
    EXPECT_NEAR(spline.GetDirection(0.9f).magnitude(), 1, 1e-5f);
}

TEST_F(Path, APathWithoutAWholeSegmentGivesItsFirstPoint) {
    spline.points = {{1, 0, 0}, {2, 0, 0}};
    expectNear(spline.GetPoint(0.5f), world({1, 0, 0}));
    EXPECT_EQ(spline.GetVelocity(0.5f), Vector3::zero());
    spline.points.clear();
    expectNear(spline.GetPoint(1), object.transform().position());
}

} // namespace
