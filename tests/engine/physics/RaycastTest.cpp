/*
 * Casts rays into small 3D scenes and checks the RaycastHit that comes back. A table of cases
 * covers texture coordinates on a mesh under different transforms, a row of boxes covers nearest
 * hit, triggers, layers and length, and a settled ball covers colliders that have moved. The
 * PhysicsWorld is fetched from the Runtime as a service, and rays are cast both before and after
 * stepping.
 */
#include "PhysicsTestScene.h"

#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace physics_test;

namespace {

// Position, yaw and scale place the quad; rayFrom is in world space. The quad spans -1 to 1, so
// the expected UV is (local + 1) / 2: a ray at x = 0.9, z = -0.9 on the unmoved quad gives (0.95,
// 0.05).
struct UvCase {
    const char* name;
    Vector3 position;
    float yawDeg;
    float scale;
    Vector3 rayFrom;
    Vector2 expected;
};

// The quad lies flat; rays come straight down onto it.
const UvCase kUvCases[] = {
    {"centre", {0, 0, 0}, 0, 1, {0, 5, 0}, {0.5f, 0.5f}},
    {"near corner of first triangle", {0, 0, 0}, 0, 1, {0.9f, 5, -0.9f}, {0.95f, 0.05f}},
    {"second triangle", {0, 0, 0}, 0, 1, {-0.5f, 5, 0.5f}, {0.25f, 0.75f}},
    // Moved, turned 90 degrees and doubled: after the turn local x runs along world -z and
    // local z along world +x, so world (11, -1) is local (0.5, 0.5).
    {"moved turned scaled", {10, 2, 0}, 90, 2, {11, 7, -1}, {0.75f, 0.75f}},
};

} // namespace

TEST(Raycast, MeshColliderReportsTextureCoordinateTriangleAndMesh) {
    for (const UvCase& c : kUvCases) {
        SCOPED_TRACE(c.name);
        Runtime rt;
        SceneObject& quad = rt.createObject("Quad");
        quad.transform().setPosition(c.position);
        quad.transform().setEulerAngles({0, c.yawDeg, 0});
        quad.transform().setLocalScale({c.scale, c.scale, c.scale});
        auto& mc = quad.addComponent<MeshCollider>();
        // quadMesh builds a new mesh on each call, so the hit has to hand back this very one to
        // compare equal.
        mc.sharedMesh = quadMesh();

        RaycastHit hit;
        ASSERT_TRUE(rt.service<PhysicsWorld>().raycast(c.rayFrom, {0, -1, 0}, hit));
        EXPECT_EQ(hit.collider, &mc);
        EXPECT_EQ(hit.mesh, mc.sharedMesh);
        // No exact index is asked for: the centre case lands on the diagonal that both triangles
        // share.
        EXPECT_GE(hit.triangleIndex, 0);
        EXPECT_NEAR(hit.textureCoord.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(hit.textureCoord.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(hit.point.y, c.position.y, 1e-4f);
        // Distance is measured in world units, so the doubled quad still gives 7 - 2 = 5.
        EXPECT_NEAR(hit.distance, c.rayFrom.y - c.position.y, 1e-4f);
        // The normal must come back at unit length in spite of the scale of 2.
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    }
}

// Along +z the zone covers 1.5 to 2.5, Near 4 to 6 and Far 9 to 11. The rays start at the origin,
// outside all three.
TEST(Raycast, NearestHitLayerMaskTriggersAndLength) {
    Runtime rt;
    makeBox(rt, "Near", {0, 0, 5}, {2, 2, 2});
    makeBox(rt, "Far", {0, 0, 10}, {2, 2, 2});
    SceneObject& zone = makeBox(rt, "Zone", {0, 0, 2}, {2, 2, 1}, true);
    rt.find("Near")->setLayer(3);
    auto& world = rt.service<PhysicsWorld>();
    RaycastHit hit;

    ASSERT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(&hit.collider->object(), &zone) << "triggers are hit by default";
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

    // The direction has length 3 on purpose: the hit must still be on Near's face at z = 4. The
    // last argument, false, leaves out triggers, so the zone is passed.
    ASSERT_TRUE(world.raycast({0, 0, 0}, {0, 0, 3}, hit, kUnlimitedDistance, kAllLayers, false));
    EXPECT_EQ(hit.collider->object().name(), "Near");
    EXPECT_NEAR(hit.point.z, 4.0f, 1e-3f);

    // Clears bit 3 and keeps the other layers, so the ray passes Near and reaches Far.
    ASSERT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, hit, kUnlimitedDistance, ~(1u << 3), false));
    EXPECT_EQ(hit.collider->object().name(), "Far") << "layer 3 is masked out";

    // With the zone left out, the nearest face is at 4, just beyond the 3.5 limit.
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, hit, 3.5f, kAllLayers, false));
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 1, 0}, hit));

    // Hits come back nearest first, and the trigger is among them by default.
    auto all = world.raycastAll({0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider->object().name(), "Zone");
    EXPECT_EQ(all[1].collider->object().name(), "Near");
    EXPECT_EQ(all[2].collider->object().name(), "Far");
}

TEST(Raycast, SeesCollidersOfMovingBodiesWhereTheyAreNow) {
    Runtime rt;
    makeGround(rt);
    SceneObject& ball = rt.createObject("Ball");
    ball.transform().setPosition({0, 5, 0});
    ball.addComponent<Rigidbody>();
    auto& sphere = ball.addComponent<SphereCollider>();
    sphere.radius = 0.5f;
    for (int i = 0; i < 120; ++i)
        rt.step(1.0f / 60);
    // Settled on the ground: the ball's centre is 0.5 above it.
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
    RaycastHit hit;
    // The ray starts where the ball's centre was at first. A collider left behind there could not
    // give a hit at the ball's present top, one radius of 0.5 above its centre.
    ASSERT_TRUE(rt.service<PhysicsWorld>().raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, &sphere);
    // The hit also leads from the collider to the body that moves it.
    EXPECT_EQ(hit.rigidbody(), ball.getComponent<Rigidbody>());
    EXPECT_NEAR(hit.point.y, ball.transform().position().y + 0.5f, 0.02f);
}
