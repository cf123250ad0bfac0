/*
 * Steps 3D scenes in ticks of 1/60 second and checks how bodies fall, rest, push, pass through and
 * sleep. Several tests write to a transform between steps, as game code does, and then expect the
 * simulation to take over the new place instead of putting the old one back. Bodies are made by
 * adding a Rigidbody to a box, or by cloning a template whose collider sits on a child. Results
 * are read from transforms and velocities, and in two tests from downward rays as well.
 */
#include "PhysicsTestScene.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace physics_test;

TEST(Rigidbody, FallsRestsAndIsTeleportedByGameCode) {
    Runtime rt;
    makeGround(rt);
    SceneObject& crate = makeBox(rt, "Crate", {0, 3, 0}, {1, 1, 1});
    auto& rb = crate.addComponent<Rigidbody>();
    // Two steps are enough to show a fall under way, in the position and in the velocity; the long
    // run after them brings the crate to rest at its half height.
    rt.step(1.0f / 60);
    rt.step(1.0f / 60);
    EXPECT_LT(crate.transform().position().y, 3.0f);
    EXPECT_LT(rb.velocity().y, 0.0f);
    for (int i = 0; i < 120; ++i)
        rt.step(1.0f / 60);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);

    // Put back in the air and thrown sideways, as the options panel and portals do.
    crate.transform().setPosition({10, 5, 0});
    // Velocities are set after the move so that nothing from the earlier fall and landing carries
    // over. One step at 4 units a second then gives x = 10 + 4/60, about 10.07.
    rb.setVelocity({4, 0, 0});
    rb.setAngularVelocity({});
    rt.step(1.0f / 60);
    EXPECT_NEAR(crate.transform().position().x, 10.0f + 4.0f / 60, 0.02f);
    // One step of falling from rest loses very little height. A value near 0.5 would mean that the
    // old resting place had been written back over the move.
    EXPECT_GT(crate.transform().position().y, 4.9f);
}

// The pusher goes 0.05 a step, from -2 to 0.95. Its front face meets the crate's at -0.5 when its
// centre reaches -1, after 20 steps, and from there on it drives the crate ahead of it.
TEST(Rigidbody, KinematicFollowsTransformAndPushesDynamic) {
    Runtime rt;
    makeGround(rt);
    SceneObject& pusher = makeBox(rt, "Pusher", {-2, 0.5f, 0}, {1, 1, 1});
    pusher.addComponent<Rigidbody>().isKinematic = true;
    SceneObject& crate = makeBox(rt, "Crate", {0, 0.5f, 0}, {1, 1, 1});
    crate.addComponent<Rigidbody>();
    for (int i = 0; i < 60; ++i) {
        pusher.transform().setPosition({-2 + i * 0.05f, 0.5f, 0});
        rt.step(1.0f / 60);
    }
    // The tolerance is tight because a kinematic body must stay exactly where its transform was
    // put, with no push back from the crate.
    EXPECT_NEAR(pusher.transform().position().x, -2 + 59 * 0.05f, 1e-5f);
    EXPECT_GT(crate.transform().position().x, 0.5f) << "pushed along";
}

TEST(Rigidbody, IgnoredLayersPassThroughEachOther) {
    Runtime rt;
    SceneObject& ground = makeGround(rt);
    ground.setLayer(4);
    SceneObject& ghost = makeBox(rt, "Ghost", {0, 1, 0}, {1, 1, 1});
    ghost.setLayer(5);
    ghost.addComponent<Rigidbody>();
    // Set before the first step, so the ghost never gets to rest on the ground; if the layers did
    // collide it would stop at y = 0.5.
    rt.service<PhysicsWorld>().ignoreLayerCollision(4, 5);
    // Asked with the layers swapped, since the setting holds for the pair in either order.
    EXPECT_TRUE(rt.service<PhysicsWorld>().getIgnoreLayerCollision(5, 4));
    for (int i = 0; i < 60; ++i)
        rt.step(1.0f / 60);
    EXPECT_LT(ghost.transform().position().y, -1.0f);
}

// The body is on the root and the only collider on a child raised by 0.5. That child is 1 high, so
// its underside is level with the root's origin and a cart at rest has y = 0.
TEST(Rigidbody, ChildCollidersMoveWithTheBodyAndCloneCleanly) {
    Runtime rt;
    makeGround(rt);
    SceneObject& tmpl = rt.createTemplate("Cart");
    tmpl.addComponent<Rigidbody>().mass = 10;
    SceneObject& part = tmpl.createChild("Body");
    part.transform().setLocalPosition({0, 0.5f, 0});
    part.addComponent<BoxCollider>().size = {2, 1, 3};

    // The clones are 5 apart and their boxes 2 wide, so they don't touch. Cart b must therefore
    // keep its x, and each clone needs a body and collider of its own.
    SceneObject& a = rt.instantiate(tmpl, {0, 2, 0}, Quaternion::identity());
    SceneObject& b = rt.instantiate(tmpl, {5, 2, 0}, Quaternion::identity());
    for (int i = 0; i < 120; ++i)
        rt.step(1.0f / 60);
    EXPECT_NEAR(a.transform().position().y, 0.0f, 0.05f) << "the child box rests on the ground";
    EXPECT_NEAR(b.transform().position().y, 0.0f, 0.05f);
    EXPECT_NEAR(b.transform().position().x, 5.0f, 0.01f);
    RaycastHit hit;
    ASSERT_TRUE(rt.service<PhysicsWorld>().raycast({5, 5, 0}, {0, -1, 0}, hit));
    // The ray hits the child's collider; its root and body must belong to this clone, not to the
    // template or the other cart.
    EXPECT_EQ(&hit.collider->root(), &b);
    EXPECT_EQ(hit.rigidbody(), b.getComponent<Rigidbody>());
}

TEST(Rigidbody, AFastBodyGoesThroughAThinWallUnlessItsCollisionIsContinuous) {
    for (bool continuous : {false, true}) {
        SCOPED_TRACE(continuous ? "continuous" : "discrete");
        Runtime rt;
        makeBox(rt, "Wall", {0, 0, 5}, {10, 10, 0.1f});
        SceneObject& shot = makeBox(rt, "Shot", {0, 0, 0}, {0.3f, 0.3f, 0.3f});
        auto& rb = shot.addComponent<Rigidbody>();
        // Without gravity the shot flies straight along z at the middle of the wall, so the
        // collision setting is the only difference between the two runs.
        rb.useGravity = false;
        rb.continuousCollision = continuous;
        rb.setVelocity({0, 0, 600}); // 5 m a step, far more than its size or the wall's
        for (int i = 0; i < 12; ++i)
            rt.step(1.0f / 60);
        if (continuous)
            EXPECT_LT(shot.transform().position().z, 5.0f) << "stopped on the near side";
        else
            EXPECT_GT(shot.transform().position().z, 5.0f) << "the fault the setting is for";
    }
}

// Asleep things and static geometry are not looked at by the step; when game code moves them
// they must still be met where they are now, by rays and by a body falling on them.
TEST(Rigidbody, ASleepingBodyAndAStaticColliderMovedByGameCodeAreMetWhereTheyAreNow) {
    Runtime rt;
    makeGround(rt);
    SceneObject& crate = makeBox(rt, "Crate", {0, 0.5f, 0}, {1, 1, 1});
    auto& rb = crate.addComponent<Rigidbody>();
    // The crate is placed exactly at its rest height on the ground, so nothing has to wake it
    // during the first ten steps.
    rb.startAsleep = true;
    SceneObject& post = makeBox(rt, "Post", {3, 0.5f, 0}, {1, 1, 1});
    for (int i = 0; i < 10; ++i)
        rt.step(1.0f / 60);
    ASSERT_TRUE(rb.isSleeping());

    crate.transform().setPosition({10, 0.5f, 0});
    post.transform().setPosition({-10, 0.5f, 0});
    // Gives the step a chance to notice the move and wake the crate. The loop after it waits at
    // most five more seconds for sleep, so a body that never settles fails the ASSERT instead of
    // hanging the test.
    rt.step(1.0f / 60);
    for (int i = 0; i < 60 * 5 && !rb.isSleeping(); ++i)
        rt.step(1.0f / 60);
    ASSERT_TRUE(rb.isSleeping()) << "at rest again in its new place";

    auto& world = rt.service<PhysicsWorld>();
    // The places left behind, 0 and 3, must show bare ground, and the new ones the object that was
    // moved there. This catches a collider that stays at its old place as well as one that is
    // missing at the new.
    const struct {
        float x;
        const char* hits;
    } rays[] = {{0, "Ground"}, {3, "Ground"}, {10, "Crate"}, {-10, "Post"}};
    for (const auto& r : rays) {
        SCOPED_TRACE(r.x);
        RaycastHit hit;
        ASSERT_TRUE(world.raycast({r.x, 5, 0}, {0, -1, 0}, hit));
        EXPECT_EQ(hit.collider->object().name(), r.hits);
    }

    // Each drop should rest at 1.25, the top of the box below at 1 plus its own half height of
    // 0.25. One that met nothing there would end on the ground at 0.25. Both share a name, so they
    // are told apart by reference.
    SceneObject& onCrate = makeBox(rt, "Drop", {10, 3, 0}, {0.5f, 0.5f, 0.5f});
    onCrate.addComponent<Rigidbody>();
    SceneObject& onPost = makeBox(rt, "Drop", {-10, 3, 0}, {0.5f, 0.5f, 0.5f});
    onPost.addComponent<Rigidbody>();
    for (int i = 0; i < 120; ++i)
        rt.step(1.0f / 60);
    EXPECT_NEAR(onCrate.transform().position().y, 1.25f, 0.05f) << "landed on the crate";
    EXPECT_NEAR(onPost.transform().position().y, 1.25f, 0.05f) << "landed on the post";
}
