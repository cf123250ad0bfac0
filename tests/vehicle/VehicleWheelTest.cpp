/*
 * Runs whole cars and checks what their wheels leave behind: skid marks, model poses and the water
 * flag. The switches and rules under test are static members of VehicleWheel, so they are set for
 * the class and not for one wheel or car. Each block builds its own Drive, so mark counts start
 * from a new runtime.
 */
#include "TestCar.h"

#include "vehicle/SkidMarks.h"

#include <gtest/gtest.h>

using namespace vehicle_test;

namespace {
// Without a SkidMarks object the count is 0, so a run that laid nothing can be compared like any
// other.
int skidQuads(Runtime& rt) {
    SkidMarks* s = rt.findObjectOfType<SkidMarks>();
    return s ? s->markCount() : 0;
}
// From speed, lock the brakes: the tyres slide and mark the road.
void skidToAStop(Drive& d) {
    d.input().setButtonHeld("Gas", true);
    d.run(3);
    d.input().setButtonHeld("Gas", false);
    d.input().setButtonHeld("Brake", true);
    d.input().setButtonHeld("Handbrake", true);
    d.run(2);
}
} // namespace

TEST(VehicleWheel, SlidingTyresLaySkidMarksUnlessTheRuleSaysNo) {
    {
        Drive d;
        EXPECT_EQ(skidQuads(d.rt), 0);
        skidToAStop(d);
        EXPECT_GT(skidQuads(d.rt), 10);
        SkidMarks* marks = d.rt.findObjectOfType<SkidMarks>();
        // A mark is a quad of two triangles, so it takes six indices: 11 marks need 66.
        EXPECT_EQ(marks->mesh->triangles.size(), static_cast<std::size_t>(marks->markCount()) * 6);
    }
    {
        Drive d; // a car in water lays none
        VehicleWheel::carInWater = true;
        skidToAStop(d);
        // The flag is static and would otherwise stay set for the cars of later tests.
        VehicleWheel::carInWater = false;
        EXPECT_EQ(skidQuads(d.rt), 0);
    }
    {
        Drive d;
        int asked = 0;
        VehicleWheel::setSkidRule([&asked](VehicleWheel&, bool) {
            ++asked;
            return false;
        });
        skidToAStop(d);
        // Shows that the rule was consulted, so the zero below comes from its refusal and not from
        // tyres that never slid.
        EXPECT_GT(asked, 0);
        EXPECT_EQ(skidQuads(d.rt), 0);
    }
}

TEST(VehicleWheel, GameRulesPoseTheModelAndReadTheGroundAfterEachPose) {
    Drive d(false);
    SceneObject& water = makeRoad(d.rt, "Water");
    water.transform().setPosition({0, -0.5f, 0});
    d.rt.destroy(*d.rt.find("Ground"));
    // The game's water rules: flat wheels, and each wheel notes whether it stands on "Water".
    VehicleWheel::setPoseRule([](VehicleWheel& w, Vector3&, Quaternion& rot) {
        rot = w.transform().rotation() * Quaternion::euler(0, w.spinAngle(), 90);
    });
    VehicleWheel::setAfterPoseHook([](VehicleWheel& w) {
        WheelHit hit;
        if (w.getGroundHit(hit) && hit.collider)
            w.isWheelinWater = hit.collider->object().name() == "Water";
    });
    d.run(1.5f);
    for (int i = 0; i < 4; ++i) {
        VehicleWheel& w = d.wheel(i);
        EXPECT_TRUE(w.isWheelinWater) << kWheelPaths[i];
        // Repeats the pose rule's formula with the wheel's state after the run, so the model must
        // match the latest spin angle.
        Quaternion expected = w.transform().rotation() * Quaternion::euler(0, w.spinAngle(), 90);
        EXPECT_LT(Quaternion::angle(w.wheelModel->transform().rotation(), expected), 0.01f);
    }
}

TEST(VehicleWheel, EachWheelNotesWhetherItsGroundIsNamedWater) {
    Drive d(false);
    d.rt.find("Ground")->setName("Water");
    d.run(1.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(d.wheel(i).isWheelinWater) << kWheelPaths[i];
    // The whole name has to match: a name that merely begins with "Water" clears the flag again.
    d.rt.find("Water")->setName("Water (1)");
    d.run(0.1f);
    EXPECT_FALSE(d.wheel(0).isWheelinWater);
    EXPECT_FLOAT_EQ(VehicleWheel::waterRoll("Wheel_FR"), 90);
    EXPECT_FLOAT_EQ(VehicleWheel::waterRoll("Wheel_BL"), -90);
    EXPECT_FLOAT_EQ(VehicleWheel::waterRoll("Spare"), 0);
}
