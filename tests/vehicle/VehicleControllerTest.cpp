#include "TestCar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using namespace vehicle_test;

TEST(VehicleController, SettlesOnFourWheelsThatReportTheGround) {
    Drive d;
    d.run(1.0f);
    EXPECT_LT(d.controller->speed(), 0.5f) << "at rest it neither creeps nor jitters";
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(kWheelPaths[i]);
        VehicleWheel& w = d.wheel(i);
        WheelHit hit;
        ASSERT_TRUE(w.isGrounded());
        ASSERT_TRUE(w.getGroundHit(hit));
        ASSERT_TRUE(hit.collider);
        EXPECT_EQ(hit.collider->object().name(), "Ground");
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
        EXPECT_GT(w.compression(), 0.02f);
        EXPECT_LT(w.compression(), w.suspensionDistance);
        // The model hangs below its mount at the suspension's length.
        float modelY = w.wheelModel->transform().position().y;
        EXPECT_NEAR(modelY, w.radius, 0.02f) << "the model's centre sits one radius above the road";
    }
}

TEST(VehicleController, GasDrivesForwardAndBrakeStops) {
    Drive d;
    d.input().setButtonHeld("Gas", true);
    d.run(4);
    EXPECT_GT(d.pos().z, 20.0f);
    EXPECT_LT(std::fabs(d.pos().x), 0.5f) << "straight ahead";
    EXPECT_GT(d.controller->speed(), 40.0f);
    EXPECT_GT(d.controller->currentGear(), 1) << "the gearbox shifted up";
    d.input().setButtonHeld("Gas", false);
    d.input().setButtonHeld("Brake", true);
    d.run(4);
    EXPECT_LT(d.controller->speed(), 1.0f);
    float stoppedAt = d.pos().z;
    d.run(1);
    EXPECT_NEAR(d.pos().z, stoppedAt, 0.05f) << "held by the brakes";
}

TEST(VehicleController, GearButtonTogglesReverse) {
    Drive d;
    d.input().setButtonHeld("Gear", true);
    d.run(kFrame);
    d.input().setButtonHeld("Gear", false);
    EXPECT_EQ(d.controller->currentGear(), -1);
    d.input().setButtonHeld("Gas", true);
    d.run(2);
    EXPECT_LT(d.pos().z, -3.0f);
    EXPECT_LT(d.controller->forwardSpeed(), -2.0f);
}

TEST(VehicleController, SteeringRightTurnsTheCarRight) {
    Drive d;
    d.input().setButtonHeld("Gas", true);
    d.run(2);
    float yaw0 = d.yaw();
    d.input().setButtonHeld("SteerRight", true);
    d.run(2);
    EXPECT_FLOAT_EQ(d.controller->steeringInput(), 1.0f);
    EXPECT_GT(math::deltaAngle(yaw0, d.yaw()), 30.0f);
    EXPECT_GT(d.pos().x, 3.0f);
    d.input().setButtonHeld("SteerRight", false);
    d.input().setButtonHeld("SteerLeft", true);
    d.run(1);
    EXPECT_FLOAT_EQ(d.controller->steeringInput(), -1.0f);
}

TEST(VehicleController, SteeringSourcesFollowTheSharedSettings) {
    struct Case {
        const char* name;
        bool tilt, wheel;
        float expected;
    };
    // Tilt reads 0.3 g to the right (x 2 sensitivity), the on-screen wheel -0.4, the right
    // button is held: each switch picks its own source.
    const Case cases[] = {{"buttons", false, false, 1.0f},
                          {"tilt", true, false, 0.6f},
                          {"wheel", false, true, -0.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drive d(false);
        VehicleSettings::shared().useTiltSteering = c.tilt;
        VehicleSettings::shared().useSteeringWheel = c.wheel;
        d.input().setTilt({0.3f, 0, -1});
        d.controller->setSteeringWheelInput(-0.4f);
        d.input().setButtonHeld("SteerRight", true);
        d.run(1);
        EXPECT_NEAR(d.controller->steeringInput(), c.expected, 1e-4f);
    }
    VehicleSettings::reset();
}

namespace {
struct Assists {
    float linear, angular, traction;
};
// Full gas for 3 s, then full right lock with the gas held for 2 s: the mean angle between
// the body's velocity and its heading shows how much it slides.
float slideInHardTurn(Assists a) {
    Drive d;
    d.controller->steerHelperLinear = a.linear;
    d.controller->steerHelperAngular = a.angular;
    d.controller->tractionHelper = a.traction;
    d.input().setButtonHeld("Gas", true);
    d.run(3);
    d.input().setButtonHeld("SteerRight", true);
    float sum = 0;
    const int frames = 120;
    for (int i = 0; i < frames; ++i) {
        d.rt.step(kFrame);
        sum += d.slipAngle();
    }
    return sum / frames;
}
} // namespace

TEST(VehicleController, LessTractionAssistSlidesMoreInAHardTurn) {
    float assisted = slideInHardTurn({0, 0, 1.0f});
    float loose = slideInHardTurn({0, 0, 0.1f});
    EXPECT_GT(loose, assisted * 2) << "assisted " << assisted << " loose " << loose;
}

TEST(VehicleController, SteeringAssistsHoldTheCarToItsHeading) {
    float none = slideInHardTurn({0, 0, 0});
    float linear = slideInHardTurn({1, 0, 0});
    float angular = slideInHardTurn({0, 1, 0});
    EXPECT_LT(linear, none * 0.7f) << "none " << none << " linear " << linear;
    EXPECT_LT(angular, none * 0.9f) << "none " << none << " angular " << angular;
}

namespace {
std::uint64_t stateHash(const Drive& d) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            h ^= (bits >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    };
    Vector3 p = d.car->transform().position();
    Quaternion q = d.car->transform().rotation();
    Vector3 v = d.rb->velocity(), w = d.rb->angularVelocity();
    for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z, w.x, w.y, w.z})
        mix(f);
    return h;
}

std::uint64_t scriptedDrive() {
    Drive d(false);
    const struct {
        float until;
        const char* button;
        bool held;
    } script[] = {
        {0.5f, "Gas", true},         {3.0f, "SteerLeft", true},  {4.5f, "SteerLeft", false},
        {5.0f, "Handbrake", true},   {5.0f, "SteerRight", true}, {6.0f, "Handbrake", false},
        {7.0f, "SteerRight", false}, {8.0f, "Gas", false},       {8.0f, "Brake", true}};
    int frames = static_cast<int>(std::lround(10.0f / kFrame));
    std::size_t next = 0;
    for (int i = 0; i < frames; ++i) {
        float t = i * kFrame;
        while (next < std::size(script) && script[next].until <= t) {
            d.input().setButtonHeld(script[next].button, script[next].held);
            ++next;
        }
        d.rt.step(kFrame);
    }
    return stateHash(d);
}
} // namespace

// The car's state after the scripted drive, as recorded. A change in how the car drives shows
// up here as a new value to review in the diff (the failure prints it); it never passes
// silently.
constexpr std::uint64_t kRecordedDrive = 0xf65abc18174e6f91ull;

TEST(VehicleController, FixedInputSequenceGivesTheSameStateEveryRun) {
    std::uint64_t first = scriptedDrive();
    std::uint64_t second = scriptedDrive();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, kRecordedDrive) << "the drive now ends in state 0x" << std::hex << first;
}
