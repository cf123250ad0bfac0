#include "game/world/WaterDriving.h"

#include "vehicle/TestCar.h"

#include <gtest/gtest.h>

#include <array>

using namespace vehicle_test;
using game::WaterDriving;

namespace {

// The car stands at the origin with one wheel over each quarter of the ground; each quarter
// is its own slab, named as the case says (BL, FL, FR, BR as the wheels).
struct WaterCar : Drive {
    std::array<SceneObject*, 4> quarters{};
    WaterDriving* water = nullptr;

    explicit WaterCar(std::array<const char*, 4> names) : Drive(false) {
        WaterDriving::isCarinWater = false;
        rt.destroy(*rt.find("Ground"));
        const Vector3 centres[4] = {
            {-50, -0.5f, -50}, {-50, -0.5f, 50}, {50, -0.5f, 50}, {50, -0.5f, -50}};
        for (int i = 0; i < 4; ++i) {
            quarters[i] = &makeRoad(rt, names[i]);
            quarters[i]->transform().setPosition(centres[i]);
            quarters[i]->getComponent<BoxCollider>()->size = {100, 1, 100};
        }
        // Odd first-frame handling, so a restore to anything else shows.
        controller->steerHelperLinear = 0.37f;
        controller->steerHelperAngular = 0.61f;
        controller->tractionHelper = 0.93f;
        water = &car->addComponent<WaterDriving>();
        run(1.0f);
    }
    void expectHandling(float linear, float angular, float traction) const {
        EXPECT_FLOAT_EQ(controller->steerHelperLinear, linear);
        EXPECT_FLOAT_EQ(controller->steerHelperAngular, angular);
        EXPECT_FLOAT_EQ(controller->tractionHelper, traction);
    }
    bool modelLiesFlat(int i) {
        VehicleWheel& w = wheel(i);
        float roll = i < 2 ? -90.0f : 90.0f; // BL, FL left; FR, BR right
        Quaternion flat = w.transform().rotation() * Quaternion::euler(0, w.spinAngle(), roll);
        return Quaternion::angle(w.wheelModel->transform().rotation(), flat) < 0.01f;
    }
};

} // namespace

TEST(WaterDriving, TheCarIsInWaterOnlyWithAllFourWheelsOnAnObjectNamedWater) {
    struct Case {
        std::array<const char*, 4> names;
        bool inWater;
    } cases[] = {
        {{"Water", "Water", "Water", "Water"}, true},
        {{"Ground", "Water", "Water", "Water"}, false}, // three wheels on water
        {{"Water", "Water", "Water", "Ground"}, false},
        {{"Water2", "Water2", "Water2", "Water2"}, false}, // only the exact name counts
    };
    for (const Case& c : cases) {
        WaterCar d(c.names);
        SCOPED_TRACE(std::string(c.names[0]) + " " + c.names[3]);
        EXPECT_EQ(WaterDriving::isCarinWater, c.inWater);
        if (c.inWater) {
            d.expectHandling(0.8f, 0.5f, 0.1f);
            for (int i = 0; i < 4; ++i)
                EXPECT_TRUE(d.modelLiesFlat(i)) << kWheelPaths[i];
        } else {
            d.expectHandling(0.37f, 0.61f, 0.93f);
            EXPECT_FALSE(d.modelLiesFlat(0));
        }
    }
}

TEST(WaterDriving, LeavingTheWaterRestoresTheFirstFrameHandlingExactly) {
    WaterCar d({"Water", "Water", "Water", "Water"});
    ASSERT_TRUE(WaterDriving::isCarinWater);
    d.quarters[2]->setName("Shore"); // the front right wheel reaches the shore
    d.run(0.1f);
    EXPECT_FALSE(WaterDriving::isCarinWater);
    d.expectHandling(0.37f, 0.61f, 0.93f);
    d.quarters[2]->setName("Water");
    d.run(0.1f);
    EXPECT_TRUE(WaterDriving::isCarinWater);
    d.expectHandling(0.8f, 0.5f, 0.1f);
}

TEST(WaterDriving, AWheelInTheAirKeepsItsLastAnswer) {
    WaterCar d({"Water", "Water", "Water", "Water"});
    ASSERT_TRUE(WaterDriving::isCarinWater);
    d.rb->setVelocity({0, 12, 0}); // a jump off the water
    d.run(0.3f);
    ASSERT_FALSE(d.wheel(0).isGrounded());
    EXPECT_TRUE(WaterDriving::isCarinWater);
}

TEST(WaterDriving, DestroyingItClearsTheFlagAndTheWheelsPoseAsUsual) {
    WaterCar d({"Water", "Water", "Water", "Water"});
    ASSERT_TRUE(WaterDriving::isCarinWater);
    d.rt.destroy(*d.water);
    d.run(0.1f);
    EXPECT_FALSE(WaterDriving::isCarinWater);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(d.modelLiesFlat(i)) << kWheelPaths[i];
}
