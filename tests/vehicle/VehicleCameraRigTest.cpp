#include "TestCar.h"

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
