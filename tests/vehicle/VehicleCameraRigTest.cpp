#include "TestCar.h"

#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "vehicle/VehicleCameraRig.h"

#include <gtest/gtest.h>

using namespace vehicle_test;

TEST(VehicleCameraRig, TrailsBehindAndAboveThePlayerCarLookingAtIt) {
    Drive d(false);
    SceneObject& cam = d.rt.createObject("VehicleCamera");
    auto& rig = cam.addComponent<VehicleCameraRig>();
    d.run(kFrame);
    Vector3 before = cam.transform().position();
    d.run(kFrame);
    EXPECT_EQ(cam.transform().position(), before) << "no car yet: it stays put";

    rig.SetPlayerCar(*d.car);
    d.run(kFrame);
    Vector3 c = d.car->transform().position();
    Vector3 p = cam.transform().position();
    EXPECT_NEAR(p.z, c.z - rig.distance, 0.05f) << "placed at once on the first frame";
    EXPECT_NEAR(p.y, c.y + rig.height, 0.05f);
    Vector3 toCar = (c + Vector3{0, rig.lookAtHeight, 0} - p).normalized();
    EXPECT_GT(Vector3::dot(cam.transform().forward(), toCar), 0.999f);

    // Driving and turning: it swings round behind the car with some lag.
    d.input().setButtonHeld("Gas", true);
    d.input().setButtonHeld("SteerRight", true);
    d.run(3);
    Vector3 behind = d.car->transform().position() - d.car->transform().forward() * rig.distance;
    Vector3 q = cam.transform().position();
    float off = Vector3::distance({q.x, 0, q.z}, {behind.x, 0, behind.z});
    EXPECT_LT(off, rig.distance) << "roughly behind the car";
    EXPECT_GT(off, 0.01f) << "with damping, not rigidly attached";
    d.rt.destroy(*d.car);
    d.run(kFrame);
    Vector3 still = cam.transform().position();
    d.run(kFrame);
    EXPECT_EQ(cam.transform().position(), still)
        << "a destroyed car leaves the camera where it was";
}

TEST(VehicleCameraRig, PullsInFrontOfAWallAtOnceAndEasesBackOutWhenItIsGone) {
    Drive d;
    SceneObject& cam = d.rt.createObject("VehicleCamera");
    auto& rig = cam.addComponent<VehicleCameraRig>();
    SceneObject& wall = d.rt.createObject("Wall");
    wall.transform().setPosition({0, 2, -3.5f});
    wall.addComponent<BoxCollider>().size = {20, 4, 0.5f};
    d.run(kFrame); // the wall joins the physics world
    rig.SetPlayerCar(*d.car);
    d.run(kFrame);
    const float wallFace = -3.5f + 0.25f;
    EXPECT_GT(cam.transform().position().z, wallFace) << "on the car's side of the wall";
    EXPECT_LT(rig.currentDistance(), rig.distance);
    EXPECT_GE(rig.currentDistance(), rig.minDistance - 1e-3f);

    d.rt.destroy(wall);
    d.run(kFrame);
    const float pulled = rig.currentDistance();
    d.run(kFrame);
    EXPECT_GT(rig.currentDistance(), pulled) << "going back out";
    EXPECT_LT(rig.currentDistance() - pulled, 0.2f) << "gently, not in one jump";
    d.run(2.0f);
    EXPECT_FLOAT_EQ(rig.currentDistance(), rig.distance);
}

TEST(VehicleCameraRig, RisesAboveATallCarsRoofAndLooksOverIt) {
    Drive d;
    SceneObject& van = d.car->createChild("Body Mesh");
    van.transform().setLocalPosition({0, 1.5f, 0});
    van.addComponent<MeshRenderer>(primitives::box(), nullptr);
    van.transform().setLocalScale({1.8f, 2.0f, 4.4f}); // the roof 2.5 m above the car's origin
    SceneObject& cam = d.rt.createObject("VehicleCamera");
    auto& rig = cam.addComponent<VehicleCameraRig>();
    rig.SetPlayerCar(*d.car);
    d.run(kFrame);
    const Vector3 c = d.car->transform().position();
    EXPECT_NEAR(cam.transform().position().y - c.y, 2.5f + rig.roofClearance, 0.05f);
    EXPECT_GT(rig.followLookAtHeight(), 2.0f) << "it looks at the roof, not the bumper";
    // The sight line over the roof's back edge meets the road not far ahead of the car.
    const Vector3 eye = cam.transform().position();
    const Vector3 edge = c + Vector3{0, 2.5f, -2.2f};
    const float slope = (eye.y - edge.y) / (edge.z - eye.z);
    ASSERT_GT(slope, 0);
    const float groundAhead = eye.z + (eye.y - c.y) / slope - c.z;
    EXPECT_LT(groundAhead, 25.0f);
    EXPECT_GT(eye.y - c.y, rig.height) << "higher than behind a low car";
}

// After a crash the car can end with its tail to a wall: pulled in that far, the camera
// would sit inside the car's body, so it swings up over the car, never into the wall, and
// comes back down once the way is clear.
TEST(VehicleCameraRig, WithTheCarsTailAgainstAWallItLooksDownFromAboveTheCar) {
    struct Case {
        float gap;  // between the tail and the wall
        bool lifts; // too narrow for the camera: it goes over the car
    };
    for (const Case c :
         {Case{0.05f, true}, Case{0.3f, true}, Case{1.0f, true}, Case{2.5f, false}}) {
        const float gap = c.gap;
        SCOPED_TRACE(::testing::Message() << "wall " << gap << " m behind the tail");
        Drive d;
        SceneObject& shell = d.car->createChild("Body Mesh");
        shell.transform().setLocalPosition({0, 0.9f, 0});
        shell.addComponent<MeshRenderer>(primitives::box(), nullptr);
        shell.transform().setLocalScale({1.8f, 0.8f, 4.2f});
        SceneObject& wall = d.rt.createObject("Wall");
        const float face = d.car->transform().position().z - 2.1f - gap;
        wall.transform().setPosition({0, 5, face - 0.5f});
        wall.addComponent<BoxCollider>().size = {20, 10, 1};
        SceneObject& cam = d.rt.createObject("VehicleCamera");
        auto& rig = cam.addComponent<VehicleCameraRig>();
        d.run(kFrame); // the wall joins the physics world
        rig.SetPlayerCar(*d.car);
        for (int i = 0; i < 30; ++i) {
            d.run(kFrame);
            const Vector3 p = d.car->transform().inverseTransformPoint(cam.transform().position());
            // In the body or touching it (its roof is 1.3 m up).
            const bool inBody = std::abs(p.x) < 1.1f && std::abs(p.z) < 2.3f && p.y < 1.5f;
            ASSERT_FALSE(inBody) << "frame " << i << " at " << p.x << ", " << p.y << ", " << p.z;
            ASSERT_GT(cam.transform().position().z, face) << "frame " << i << ": not in the wall";
        }
        EXPECT_EQ(rig.currentLift() > 0, c.lifts);
        const Vector3 toCar = (d.car->transform().position() - cam.transform().position());
        EXPECT_GT(Vector3::dot(cam.transform().forward(), toCar.normalized()), 0.8f);
        d.rt.destroy(wall);
        d.run(3.0f);
        EXPECT_FLOAT_EQ(rig.currentLift(), 0) << "back down behind the car";
        EXPECT_FLOAT_EQ(rig.currentDistance(), rig.distance);
    }
}
