/*
 * Drives the test car through standing, accelerating and reversing, and checks that the
 * dashboard's two labels follow the controller after each run.
 */
#include "TestCar.h"

#include "engine/ui/Text.h"
#include "vehicle/VehicleDashboard.h"

#include <gtest/gtest.h>

#include <string>

using namespace vehicle_test;

TEST(VehicleDashboard, ShowsTheSpawnedCarsSpeedAndGear) {
    Drive d;
    SceneObject& dash = d.rt.createObject("Dashboard");
    auto& speed = d.rt.createObject("Speed").addComponent<Text>();
    auto& gear = d.rt.createObject("GearText").addComponent<Text>();
    auto& board = dash.addComponent<VehicleDashboard>();
    board.speedText = &speed;
    board.gearText = &gear;
    d.run(0.5f);
    EXPECT_EQ(speed.text, "0");
    EXPECT_EQ(gear.text, "D");

    d.input().setButtonHeld("Gas", true);
    d.run(3);
    const int kmh = std::stoi(speed.text);
    EXPECT_GT(kmh, 10);
    // stoi gives a whole number, so a difference of up to 1 from speed() is accepted.
    EXPECT_NEAR(kmh, d.controller->speed(), 1.0f);

    d.input().setButtonHeld("Gas", false);
    d.controller->setReverse(true);
    d.run(kFrame);
    EXPECT_EQ(gear.text, "R");
}
