// The phone's slide, the controls it covers, its screens by button name and its clock.
#include "PhoneRig.h"

#include <gtest/gtest.h>

using namespace phone_rig;

namespace {

// Checks the phone by pressing its buttons and stepping frames of 1/64 second, then reading the
// panel height, the active objects and the clock texts. AnimatePhone only begins a slide and sets
// isMove; the frames that follow move the panel and clear isMove on arrival, so a test has to
// advance time before it can start the next slide. Each test builds its own PhoneWorld over the
// fixture's folder, since the cases differ in scene, in start time or in which control is hidden.
struct PhoneShellTest : ::testing::Test {
    testing_support::TempDir dir;
};

TEST_F(PhoneShellTest, ASlideIgnoresPressesUntilItArrivesAndStopsWithinTwoUnits) {
    PhoneWorld w(dir.path());
    Phone& p = w.load("City");
    ASSERT_FLOAT_EQ(w.phoneY(), Phone::kClosedY);

    p.AnimatePhone(true);
    // Refused because isMove is already set, so isOpenClose keeps the direction of the first
    // press.
    p.AnimatePhone(false); // a second press during the slide changes nothing
    EXPECT_TRUE(p.isMove);
    EXPECT_TRUE(p.isOpenClose);
    w.frames(1);
    EXPECT_FALSE(w.active("PhoneButton")) << "hidden from the first step of opening";
    EXPECT_GT(w.phoneY(), Phone::kClosedY);

    // "OpenPhone" and "ClosePhone" during the slide switch no screen.
    w.press("OpenPhone");
    w.press("ClosePhone");
    EXPECT_TRUE(w.active("VelqorScreen"));
    EXPECT_FALSE(w.active("Menu"));

    // Starts at 1 for the frame already run. The cap of 1000 steps is about 15.6 seconds of game
    // time, so a slide that never arrives fails the next check instead of hanging the test.
    int steps = 1;
    while (p.isMove && steps < 1000) {
        w.frames(1);
        ++steps;
    }
    EXPECT_FALSE(p.isMove);
    // Arrival means being within 2 units of the target, so the panel rests in the range from
    // kOpenY - 2 up to, but not including, kOpenY.
    EXPECT_GE(w.phoneY(), Phone::kOpenY - 2);
    EXPECT_LT(w.phoneY(), Phone::kOpenY) << "not snapped onto the target";
    EXPECT_FALSE(w.active("PhoneButton"));

    // Closing: the phone button comes back only on arrival, within 2 units of the bottom.
    p.AnimatePhone(false);
    while (p.isMove) {
        EXPECT_FALSE(w.active("PhoneButton")) << "at y " << w.phoneY();
        w.frames(1);
    }
    EXPECT_LE(w.phoneY(), Phone::kClosedY + 2);
    EXPECT_TRUE(w.active("PhoneButton"));
    EXPECT_FALSE(p.isOpenClose);
}

TEST_F(PhoneShellTest, TheSlideRunsOnRealTimeSoAFrozenGameStillMovesThePhone) {
    PhoneWorld w(dir.path());
    Phone& p = w.load("City");
    // Scaled time stands still from here, so movement can only come from the unscaled frame time.
    w.rt->time().timeScale = 0;
    p.AnimatePhone(true);
    w.frames(2);
    // Checked early because a NaN position stays NaN through every later step.
    EXPECT_FALSE(std::isnan(w.phoneY()));
    w.seconds(3);
    EXPECT_FALSE(p.isMove);
    EXPECT_GE(w.phoneY(), Phone::kOpenY - 2);
}

// The covered controls change inside AnimatePhone itself, so they are checked before any frame
// runs, both on opening and on closing.
TEST_F(PhoneShellTest, OpeningHidesTheCoveredControlsOfTheSceneAndClosingShowsThemAtOnce) {
    struct Case {
        const char* scene;
        const char* hiddenAtStart; // a control not active when the phone is made
        std::vector<std::string> covered;
        std::vector<std::string> untouched;
    };
    const Case cases[] = {
        {"Garage", "", {"Jump"}, {}},
        {"Garage", "Jump", {"Jump"}, {}}, // found at the first slide instead
        {"City", "", {"Gas", "Handbrake", "Gear"}, {"Brake"}},
        {"City", "Handbrake", {"Gas", "Gear"}, {"Brake"}}, // a missing control is left out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " hidden at start: " + c.hiddenAtStart);
        PhoneWorld w(dir.path(), c.hiddenAtStart);
        Phone& p = w.load(c.scene);
        // In the garage "Jump" exists under an inactive parent, which has to be switched on before
        // the slide looks for it. In the city a hidden control is not created at all, so there is
        // nothing to switch on.
        if (std::string(c.hiddenAtStart) == "Jump")
            w.object("HumanControllers").setActive(true); // the walk starts
        p.AnimatePhone(true);
        for (const auto& name : c.covered)
            EXPECT_FALSE(w.active(name)) << name;
        for (const auto& name : c.untouched)
            EXPECT_TRUE(w.active(name)) << name;
        // The counts must agree, so a missing control leaves no empty entry: with "Handbrake"
        // absent the list holds two objects, not three.
        EXPECT_EQ(p.willOpenCloseObjects.size(), c.covered.size());
        // The opening slide has to finish first, or the closing press would be ignored.
        w.seconds(3);
        p.AnimatePhone(false);
        for (const auto& name : c.covered)
            EXPECT_TRUE(w.active(name)) << name << " shown from the start of closing";
    }
}

TEST_F(PhoneShellTest, EachNavigationButtonSwitchesItsScreens) {
    struct Case {
        std::vector<std::string> presses;
        std::vector<std::string> on; // every other screen is off
    };
    const Case cases[] = {
        {{"OpenPhone"}, {"Menu"}},
        {{"OpenPhone", "Camera"}, {"Camera", "PhotoCamera"}},
        {{"OpenPhone", "Camera", "CloseCamera"}, {"Menu"}},
        {{"OpenPhone", "Galery"}, {"Galery"}},
        {{"OpenPhone", "Galery", "CloseGalery"}, {"Menu"}},
        {{"OpenPhone", "Internet"}, {"Internet"}},
        {{"OpenPhone", "Internet", "CloseInternet"}, {"Menu"}},
        {{"OpenPhone", "Achievements"}, {"Achievements"}},
        {{"OpenPhone", "Achievements", "CloseAchievements"}, {"Menu"}},
        {{"OpenPhone", "Music"}, {"Music"}},
        {{"OpenPhone", "Music", "CloseMusic"}, {"Menu"}},
        {{"OpenPhone", "Games"}, {"Games", "LanoraGame", "LanoraUI"}},
        {{"OpenPhone", "Games", "CloseLanora"}, {"Menu"}},
        {{"OpenPhone", "Games", "ClosePhone"}, {"VelqorScreen", "LanoraUI"}},
        {{"OpenPhone", "Camera", "ClosePhone"}, {"VelqorScreen"}},
        {{"OpenPhone", "Menu", "Phone", "Settings"}, {"Menu"}}, // names not in the table
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const auto& p : c.presses)
            trace += p + " ";
        SCOPED_TRACE(trace);
        // A new world for each case, because screens stay as the last press left them and would
        // carry over into the next.
        PhoneWorld w(dir.path());
        w.load("City");
        for (const auto& press : c.presses)
            w.press(press);
        // Goes through every screen of the rig, not just the expected ones, so a screen that
        // wrongly stays on is caught too.
        for (const char* screen : kScreens) {
            bool expected = std::find(c.on.begin(), c.on.end(), screen) != c.on.end();
            EXPECT_EQ(w.active(screen), expected) << screen;
        }
    }
}

TEST_F(PhoneShellTest, ClosePhoneLeavesTheLargePhotoTheGameFaceAndTheEmptyBatteryAsTheyAre) {
    PhoneWorld w(dir.path());
    Phone& p = w.load("City");
    // Switched on directly, without a button. "Menu" is the contrast: it is open as well, but
    // "ClosePhone" must close it.
    for (const char* name : {"SelectedPhoto", "LanoraUI", "NullBattery", "Menu"})
        p.OpenClosePanel(name, true);
    w.press("ClosePhone");
    for (const char* name : {"SelectedPhoto", "LanoraUI", "NullBattery", "VelqorScreen"})
        EXPECT_TRUE(w.active(name)) << name;
    EXPECT_FALSE(w.active("Menu"));
}

TEST_F(PhoneShellTest, TheDayIsWrittenAtStartAndTheTimeFollowsWithin45Seconds) {
    PhoneWorld w(dir.path());
    // Set before the load, because the phone writes the day and time in its first frame.
    w.rt->service<LocalClock>().startAt(*LocalClock::parse("2026-12-23 23:59:30"));
    Phone& p = w.load("City");
    EXPECT_EQ(p.dayOfWeek_Text->text, "Wed");
    EXPECT_EQ(p.timeOfWeek_Text->text, "23:59");
    // The clock has passed midnight and stands at about 00:00:14, but the text is still the one
    // from the start.
    w.seconds(44);
    EXPECT_EQ(p.timeOfWeek_Text->text, "23:59") << "the time is written every 45 seconds";
    // About 46 seconds after the start, so the 45-second write has happened once and shows the new
    // day's time.
    w.seconds(2);
    EXPECT_EQ(p.timeOfWeek_Text->text, "00:00");
    EXPECT_EQ(p.dayOfWeek_Text->text, "Wed") << "the day is written only at start-up";
}

} // namespace
