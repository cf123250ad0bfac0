// Achievements in the one stored string: earned once with the day's date, kept across a
// restart, the progress that earns the driving and map ones, and a damaged stored value.
#include "game/frame/Achievements.h"

#include "engine/core/Runtime.h"
#include "engine/io/StoredPrefs.h"
#include "engine/platform/LocalClock.h"
#include "engine/ui/Text.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace engine;
using game::Achievements;

namespace {

// Earns achievements through static calls and checks what the single stored string and the
// on-screen note say afterwards. The runtime supplies the clock and the note, while the string
// lives in a preferences scope on a temporary folder. A restart destroys the runtime, then the
// scope, and builds both again on the same folder, so only what was stored survives. The folder is
// declared first and so outlives both.
struct AchievementsTest : ::testing::Test {
    testing_support::TempDir dir;
    std::unique_ptr<StoredPrefs::Scope> prefs = std::make_unique<StoredPrefs::Scope>(dir.path());
    std::unique_ptr<Runtime> rt = std::make_unique<Runtime>();

    AchievementsTest() { day(25); }
    // Noon of the given December day. The clock is a service of the runtime, so it has to be set
    // again for each new one.
    void day(int d) { rt->service<LocalClock>().startAt({2026, 12, d, 12, 0, 0, 5}); }
    /// The app closed and started again on the same data.
    void restart() {
        // The runtime goes first, while the preferences are still there for anything it does on
        // the way out. The new scope is likewise ready before the new runtime.
        rt.reset();
        prefs.reset();
        prefs = std::make_unique<StoredPrefs::Scope>(dir.path());
        rt = std::make_unique<Runtime>();
        // Two days after the first start, so a date that was wrongly written again would show.
        day(27);
    }
    // Text of the note on screen. A missing object, one without a Text and a hidden one all give
    // an empty string.
    std::string note() {
        SceneObject* o = rt->findAnyByName("AchievementText");
        Text* t = o ? o->getComponent<Text>() : nullptr;
        return t && o->activeInHierarchy() ? t->text : "";
    }
};

TEST_F(AchievementsTest, EachIsEarnedOnceWithItsDateAndSurvivesARestart) {
    EXPECT_EQ(Achievements::all().size(), 8u);
    EXPECT_FALSE(Achievements::IsEarned("FirstPhoto"));
    EXPECT_EQ(Achievements::EarnedOn("FirstPhoto"), "");
    EXPECT_TRUE(Achievements::Earn("FirstPhoto"));
    EXPECT_EQ(note(), "Achievement: First photo");
    // An unknown id is refused with the same false as one already earned.
    EXPECT_FALSE(Achievements::Earn("NoSuchThing"));

    restart();
    EXPECT_EQ(note(), "");
    EXPECT_TRUE(Achievements::IsEarned("FirstPhoto"));
    EXPECT_FALSE(Achievements::Earn("FirstPhoto")) << "earned once";
    EXPECT_EQ(note(), "") << "no second note";
    EXPECT_EQ(Achievements::EarnedOn("FirstPhoto"), "2026-12-25") << "the first day stays";
    EXPECT_EQ(StoredPrefs::GetString(Achievements::kKey), "FirstPhoto=2026-12-25");
}

TEST_F(AchievementsTest, ProgressEarnsTheDrivingAndMapOnesAtTheirMarks) {
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* earned; // newly earned, "" for none
    };
    // The steps build on each other: 9.5, then -50 ignored, then 10, 999 and 1000 metres. Each
    // mark is tried just below and then exactly on it.
    const Step steps[] = {
        {"9.5 m", [] { Achievements::AddDistance(9.5f); }, ""},
        {"a jump backwards is no drive", [] { Achievements::AddDistance(-50); }, ""},
        {"10 m", [] { Achievements::AddDistance(0.5f); }, "FirstDrive"},
        {"999 m", [] { Achievements::AddDistance(989); }, ""},
        {"1 km", [] { Achievements::AddDistance(1); }, "Kilometre"},
        {"three maps and the garage",
         [] {
             // Five visits but three maps: City counts once and the garage not at all.
             for (const char* s : {"City", "Forest", "Garage", "City", "Desert"})
                 Achievements::VisitMap(s);
         },
         ""},
        {"the fourth map", [] { Achievements::VisitMap("SnowyMountains"); }, "EveryMap"},
        {"19 in the lane game", [] { Achievements::LaneScore(19); }, ""},
        {"20 in the lane game", [] { Achievements::LaneScore(20); }, "LaneScore20"},
    };
    int earnedSoFar = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        int earned = 0;
        for (const auto& a : Achievements::all())
            earned += Achievements::IsEarned(a.id);
        // Comparing the total with the step before also catches an achievement earned too early or
        // in addition to the expected one.
        EXPECT_EQ(earned, earnedSoFar + (*s.earned ? 1 : 0));
        if (*s.earned) {
            EXPECT_TRUE(Achievements::IsEarned(s.earned));
        }
        earnedSoFar = earned;
    }
    // 9.5 + 0.5 + 989 + 1 = 1000, so the jump of -50 took nothing away. The tolerance allows for
    // float rounding.
    EXPECT_NEAR(Achievements::MetresDriven(), 1000, 0.05f);
    restart();
    EXPECT_NEAR(Achievements::MetresDriven(), 1000, 0.05f) << "the distance is kept too";
}

TEST_F(AchievementsTest, ADamagedStoredValueKeepsWhatStillReads) {
    // Mixes a piece without "=", one without an id, a good entry, a distance that is no number and
    // empty pieces. Only the good entry may count, and the distance falls back to 0.
    StoredPrefs::SetString(Achievements::kKey, "garbage;=x;FirstPhoto=2026-01-02;Metres=abc;;");
    EXPECT_TRUE(Achievements::IsEarned("FirstPhoto"));
    EXPECT_EQ(Achievements::MetresDriven(), 0);
    // Passes the 10 metre mark from 0 in one call. It also makes the damaged string be written
    // anew, and the good date must survive that.
    Achievements::AddDistance(12);
    EXPECT_TRUE(Achievements::IsEarned("FirstDrive"));
    EXPECT_EQ(Achievements::EarnedOn("FirstPhoto"), "2026-01-02");
}

} // namespace
