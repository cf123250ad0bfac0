// The capsule mover: resting on the floor, sweeps that stop at it, sliding along walls,
// steps and slopes.
#include "PhysicsTestScene.h"

#include "engine/physics/CapsuleMover.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;
using namespace physics_test;

namespace {

constexpr float kFrame = 1.0f / 60;

// Moves the mover as a caller with gravity does: a steady walk, and a fall speed that grows
// by 20 units a second each second in the air and starts again from 0 on ground. The
// mover's own work is all that is tested here; the character's jump is tested on the real
// character controller.
class Pusher : public Component {
    VQ_COMPONENT(Pusher)
public:
    CapsuleMover* mover = nullptr;
    Vector3 walk;
    float fall = 0;
    void onUpdate() override {
        const float dt = runtime().time().deltaTime();
        fall = mover->isGrounded() ? 20 * dt : fall + 20 * dt;
        mover->move((walk - Vector3{0, fall, 0}) * dt);
    }
};

struct MoverScene {
    Runtime rt;
    SceneObject* player = nullptr;
    CapsuleMover* mover = nullptr;
    Pusher* walker = nullptr;

    explicit MoverScene(Vector3 start = {0, 0.5f, 0}) {
        makeGround(rt);
        player = &rt.createObject("Player");
        player->transform().setPosition(start);
        mover = &player->addComponent<CapsuleMover>();
        walker = &player->addComponent<Pusher>();
        walker->mover = mover;
    }
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i)
            rt.step(kFrame);
    }
    Vector3 pos() const { return player->transform().position(); }
};

} // namespace

TEST(CapsuleMover, DropsOntoTheFloorAndRestsASkinWidthAboveIt) {
    MoverScene s;
    s.run(0.5f);
    ASSERT_TRUE(s.mover->isGrounded());
    EXPECT_NEAR(s.pos().y, s.mover->skinWidth, 0.02f) << "rests a skin width above the floor";
    s.run(0.5f);
    EXPECT_NEAR(s.pos().y, s.mover->skinWidth, 0.02f) << "and stays there";
    EXPECT_TRUE(s.mover->isGrounded());
}

// Straight up and back down: the sweep stops at the floor whatever the speed.
TEST(CapsuleMover, AFastFallStopsAtTheFloor) {
    MoverScene s;
    s.run(0.5f);
    const float ground = s.pos().y;
    s.mover->move({0, 1.5f, 0});
    EXPECT_NEAR(s.pos().y, ground + 1.5f, 1e-3f);
    EXPECT_FALSE(s.mover->isGrounded());
    const int flags = s.mover->move({0, -4, 0}); // well past the floor in one move
    EXPECT_TRUE(flags & CapsuleMover::Below);
    EXPECT_NEAR(s.pos().y, ground, 0.02f);
}

TEST(CapsuleMover, SlidesAlongAWallItWalksIntoAtAnAngle) {
    MoverScene s;
    makeBox(s.rt, "Wall", {0, 1, 3}, {20, 2, 1}); // face at z = 2.5
    s.walker->walk = Vector3{1, 0, 1}.normalized() * 6;
    s.run(2);
    Vector3 p = s.pos();
    EXPECT_LT(p.z, 2.5f - s.mover->radius + 0.01f) << "the wall stops it";
    EXPECT_GT(p.z, 1.8f) << "it is pressed against the wall";
    EXPECT_GT(p.x, 5.0f) << "and keeps sliding sideways along it";
    EXPECT_TRUE(s.mover->isGrounded());
    EXPECT_TRUE(s.mover->collisionFlags() & CapsuleMover::Sides);
}

TEST(CapsuleMover, ClimbsALowStepButNotATallOne) {
    MoverScene s;
    makeBox(s.rt, "Kerb", {0, 0.1f, 6}, {4, 0.2f, 8}); // z 2..10
    makeBox(s.rt, "Block", {6, 0.5f, 3}, {4, 1.0f, 2});
    s.walker->walk = {0, 0, 6};
    s.run(1);
    EXPECT_GT(s.pos().z, 2.5f);
    EXPECT_NEAR(s.pos().y, 0.2f + s.mover->skinWidth, 0.05f) << "stands on the kerb";

    s.player->transform().setPosition({6, 0, 0});
    s.run(1);
    EXPECT_LT(s.pos().z, 2.0f - s.mover->radius + 0.01f) << "a 1-unit block is a wall";
}

TEST(CapsuleMover, StaysGroundedWalkingDownAGentleSlopeAndStopsAtASteepOne) {
    // A 40-unit plank, 1 thick, tilted about x (positive tilts lower its +z end).
    auto ramp = [](Runtime& rt, const char* name, float deg, Vector3 centre) {
        SceneObject& r = makeBox(rt, name, centre, {3, 1, 40});
        r.transform().setEulerAngles({deg, 0, 0});
    };
    {
        MoverScene s({0, 7, -5});
        ramp(s.rt, "Ramp", 15, {0, 5, 0}); // falls about 0.27 per unit towards +z
        s.run(0.5f);
        ASSERT_TRUE(s.mover->isGrounded());
        s.walker->walk = {0, 0, 6};
        float startY = s.pos().y;
        int airborne = 0;
        for (int i = 0; i < 90; ++i) {
            s.rt.step(kFrame);
            airborne += s.mover->isGrounded() ? 0 : 1;
        }
        EXPECT_EQ(airborne, 0);
        EXPECT_LT(s.pos().y, startY - 2.0f) << "it went down the slope";
    }
    {
        MoverScene s({0, 0, 0});
        ramp(s.rt, "Steep", -60, {0, 0, 10}); // rises from the ground near z = 9.4
        s.walker->walk = {0, 0, 6};
        s.run(3);
        EXPECT_LT(s.pos().y, 0.5f) << "cannot walk up a 60-degree slope";
        EXPECT_LT(s.pos().z, 9.4f);
        EXPECT_GT(s.pos().z, 8.0f);
    }
}
