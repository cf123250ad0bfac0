// The battery: its percentage with a half rounded to the even neighbour, the red bar below
// 30 %, empty only once past the capacity, the recharge for a video the phone showed, and the
// charge across a restart.
#include "PhoneRig.h"

#include "engine/core/Log.h"
#include "game/ads/Admob_Button.h"

#include <gtest/gtest.h>

using namespace phone_rig;

namespace {

struct PhoneBatteryTest : ::testing::Test {
    testing_support::TempDir dir;
    PhoneWorld w{dir.path()};
    Phone* p = &w.load("City");

    SceneObject& bar() { return w.object("BatteryBar"); }
    bool red() { return bar().getComponent<Image>()->color == Color::red(); }
    /// Only that screen is on.
    bool onlyScreen(const std::string& name) {
        for (const char* screen : kScreens)
            if (w.active(screen) != (name == screen))
                return false;
        return true;
    }
};

TEST_F(PhoneBatteryTest, ThePercentageRoundsAHalfToEvenAndTheBarTurnsRedBelowThirtyPercent) {
    struct Case {
        float used; // seconds of the 18000
        const char* text;
        bool red;
    };
    const Case cases[] = {
        {0, "%100", false},   {2250, "%88", false}, {15750, "%12", true}, {12600, "%30", false},
        {12601, "%30", true}, {9000, "%50", false}, {17999, "%0", true},  {18000, "%0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.used);
        p->usingTimeBattery = c.used;
        p->CalculateBattery();
        EXPECT_EQ(p->percentofBatteryText->text, c.text);
        EXPECT_EQ(red(), c.red);
        EXPECT_FLOAT_EQ(bar().transform().localScale().x, (18000 - c.used) / 18000);
        EXPECT_FALSE(w.active("NullBattery")) << "empty only once past the capacity";
        EXPECT_FLOAT_EQ(StoredPrefs::GetFloat("usingTimeBattery"), c.used);
    }
}

TEST_F(PhoneBatteryTest, TheFirstReadingShowsTheStoredUseAsItIs) {
    struct Case {
        float stored;
        const char* text;
    };
    // A half left over rounds to even only if no frame of drain has crept in; the full
    // capacity used is %0 without the empty screen.
    const Case cases[] = {{2250, "%88"}, {18000, "%0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        StoredPrefs::SetFloat("usingTimeBattery", c.stored);
        w.restart();
        p = &w.load("City");
        EXPECT_EQ(p->percentofBatteryText->text, c.text);
        EXPECT_FALSE(w.active("NullBattery"));
        EXPECT_FLOAT_EQ(StoredPrefs::GetFloat("usingTimeBattery"), c.stored);
    }
}

TEST_F(PhoneBatteryTest, PastTheCapacityOnlyTheEmptyScreenStaysOnAtEveryRun) {
    p->usingTimeBattery = p->maxTimeofBaterry - 5;
    w.seconds(10); // drains with game time, whether the phone is open or not
    EXPECT_TRUE(onlyScreen("NullBattery"));
    EXPECT_EQ(p->percentofBatteryText->text, "%0");
    EXPECT_FLOAT_EQ(bar().transform().localScale().x, 0);
    EXPECT_TRUE(red());
    w.press("ChargeBattery"); // not a navigation button
    p->OpenClosePanel("Music", true);
    w.seconds(10);
    EXPECT_TRUE(onlyScreen("NullBattery")) << "screens opened meanwhile close again";
}

TEST_F(PhoneBatteryTest, AVideoThePhoneShowedRechargesItAndOneForTheAdButtonsDoesNot) {
    p->usingTimeBattery = p->maxTimeofBaterry + 1;
    p->CalculateBattery();
    ASSERT_TRUE(onlyScreen("NullBattery"));

    game::Admob_Button::isPaintorPhone = false; // the ad buttons showed the last video
    w.ads().raiseReward();
    w.frames(2);
    EXPECT_TRUE(onlyScreen("NullBattery"));

    p->ChargeBattery();
    EXPECT_TRUE(w.ads().rewardedLoading());
    w.frames(30); // no video yet: the routine waits
    EXPECT_FALSE(w.ads().rewardedShowing());
    w.ads().makeReady();
    w.frames(2);
    EXPECT_TRUE(w.ads().rewardedShowing());
    EXPECT_TRUE(game::Admob_Button::isPaintorPhone);
    w.ads().raiseReward();
    w.frames(2);
    EXPECT_TRUE(onlyScreen("Menu"));
    EXPECT_EQ(p->percentofBatteryText->text, "%100");
    EXPECT_FALSE(red());
    EXPECT_EQ(bar().transform().localScale(), Vector3(1, 1, 1));
    EXPECT_LT(p->usingTimeBattery, 1);
    EXPECT_FLOAT_EQ(StoredPrefs::GetFloat("usingTimeBattery"), 0);
}

TEST_F(PhoneBatteryTest, TheChargeSurvivesARestartLessAtMostTenSeconds) {
    EXPECT_TRUE(StoredPrefs::GetBool("usingTimeBatteryBool"));
    w.seconds(25);
    float used = p->usingTimeBattery;
    w.restart();
    p = &w.load("City");
    EXPECT_GE(p->usingTimeBattery, used - 10);
    EXPECT_LE(p->usingTimeBattery, used);
}

} // namespace
