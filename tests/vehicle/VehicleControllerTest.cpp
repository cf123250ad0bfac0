#include "TestCar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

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

// Every eased source swings the wheel the same way: from rest it gathers speed evenly over
// the first half of steerTime and slows evenly to stop at full lock (a quarter of the way in
// at a quarter of the time, seven eighths at three quarters), never past it; letting go
// brings it back to the centre the same way. A half-pushed stick stops at half lock.
TEST(VehicleController, EasedSteeringSwingsInAndOutOverSteerTime) {
    struct Source {
        const char* name;
        void (*press)(Input&, bool down);
        float lock;
    };
    const Source sources[] = {
        {"button", [](Input& in, bool d) { in.setButtonHeld("SteerRight", d); }, 1.0f},
        {"key", [](Input& in, bool d) { in.feedKey("d", d); }, 1.0f},
        {"gamepad", [](Input& in, bool d) { in.feedDeviceAxis("Horizontal", d ? 1.0f : 0.0f); },
         1.0f},
        {"half stick", [](Input& in, bool d) { in.feedDeviceAxis("Horizontal", d ? 0.5f : 0.0f); },
         0.5f},
    };
    for (const Source& src : sources) {
        SCOPED_TRACE(src.name);
        Drive d(false);
        d.controller->steerTime = 0.4f; // 24 frames
        src.press(d.input(), true);
        std::vector<float> seen;
        for (int i = 0; i < 40; ++i) {
            d.rt.step(kFrame);
            seen.push_back(d.controller->steeringInput());
        }
        for (std::size_t i = 1; i < seen.size(); ++i) {
            EXPECT_GE(seen[i], seen[i - 1]) << "frame " << i;
            EXPECT_LE(seen[i], src.lock) << "frame " << i;
        }
        EXPECT_FLOAT_EQ(seen.back(), src.lock);
        if (src.lock == 1.0f) {
            EXPECT_LT(seen[0], 0.02f) << "eases in: no jump on the first frame";
            EXPECT_NEAR(seen[5], 0.125f, 0.01f);
            EXPECT_NEAR(seen[11], 0.5f, 0.01f);
            EXPECT_NEAR(seen[17], 0.875f, 0.01f);
            EXPECT_NEAR(seen[22], 1.0f, 0.01f);
            EXPECT_FLOAT_EQ(seen[23], 1.0f) << "at full lock after steerTime";
            EXPECT_LT(seen[23] - seen[22], seen[12] - seen[11]) << "eases out";
        }
        src.press(d.input(), false);
        for (int i = 0; i < 12; ++i)
            d.rt.step(kFrame);
        if (src.lock == 1.0f) {
            EXPECT_NEAR(d.controller->steeringInput(), 0.5f, 0.04f);
        }
        for (int i = 0; i < 14; ++i)
            d.rt.step(kFrame);
        EXPECT_FLOAT_EQ(d.controller->steeringInput(), 0.0f);
    }
}

// Full lock narrows quickly at first and levels off: the design's lock standing, the
// high-speed lock at its speed and beyond, and in between below a straight line.
TEST(VehicleController, FullLockNarrowsWithSpeed) {
    VehicleController c;
    c.maxSteerAngle = 35;
    c.highSpeedSteerAngle = 6;
    c.highSpeedSteerAngleAtSpeed = 130;
    const struct {
        float kmh, degrees;
    } table[] = {{0, 35}, {13, 29.49f}, {32.5f, 22.31f}, {65, 13.25f}, {130, 6}, {200, 6}};
    for (auto& row : table)
        EXPECT_NEAR(c.steerLimitAt(row.kmh), row.degrees, 0.01f) << row.kmh << " km/h";

    // Driving: the front wheels at full right lock turn no further than the limit at the
    // car's speed.
    Drive d;
    d.input().setButtonHeld("Gas", true);
    d.run(4);
    d.input().setButtonHeld("SteerRight", true);
    d.run(0.5f);
    float kmh = d.controller->speed();
    ASSERT_GT(kmh, 40.0f);
    EXPECT_NEAR(d.wheel(1).steerAngle, d.controller->steerLimitAt(kmh), 1.5f) << kmh << " km/h";
    EXPECT_LT(d.wheel(1).steerAngle, 25.0f);
    EXPECT_EQ(d.wheel(0).steerAngle, 0.0f) << "rear wheels do not steer";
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
constexpr std::uint64_t kRecordedDrive = 0xc05abe205dbd5243ull;

TEST(VehicleController, FixedInputSequenceGivesTheSameStateEveryRun) {
    std::uint64_t first = scriptedDrive();
    std::uint64_t second = scriptedDrive();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, kRecordedDrive) << "the drive now ends in state 0x" << std::hex << first;
}
