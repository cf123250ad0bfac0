// The screens around the game: pop-ups closed by holding the pointer outside them (never the
// game-over one), the two sound switches, the settings links, the statistics view and its
// clearing, lane input from the touch areas and the keys, and the best score kept across a
// restart of the app.
#include "LanoraStage.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/io/StoredPrefs.h"
#include "engine/platform/Browser.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenRects.h"
#include "game/minigame/AudioManager.h"
#include "game/minigame/SoundButton.h"
#include "game/minigame/UIManager.h"

#include <gtest/gtest.h>

using namespace lanora_test;

namespace {

// Looks the object up by name and takes the middle of its on-screen rectangle: the corner plus
// half of each side. The name has to exist, since the lookup throws otherwise, and the object has
// to carry a RectTransform, which is dereferenced unchecked.
engine::Vector2 centreOf(Stage& s, const std::string& name) {
    engine::Rect r = s.object(name).getComponent<engine::RectTransform>()->screenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// Holds the pointer down for a frame at a screen point, then lets go.
void press(Stage& s, engine::Vector2 at) {
    // Input is fed before the step that should see it. The second step lets the frame with the
    // lifted pointer run too, so the next press starts from a released pointer.
    auto& in = s.rt.service<engine::Input>();
    in.feedPointer(at, 0, true);
    s.step();
    in.feedPointer(at, 0, false);
    s.step();
}

const engine::Vector2 kOutside{30, 30}; // the backdrop's corner, far from every pop-up

} // namespace

TEST(LanoraScreens, HoldingThePointerOutsideClosesAPopUpButNeverTheGameOverOne) {
    for (const char* opener : {"Settings", "Stats"}) {
        Stage s;
        // 0.4 s rounds to 26 frames, enough to pass the 0.3 s the menu waits before it shows its
        // buttons.
        s.seconds(0.4f);
        ASSERT_TRUE(s.click(opener));
        const std::string popUp =
            std::string(opener) == "Settings" ? "SettingsPopUp" : "StatsPopUp";
        const std::string parent = std::string(opener) == "Settings" ? "SettingsRoot" : "StatsRoot";
        EXPECT_TRUE(s.shown(popUp));
        EXPECT_TRUE(s.shown("Panel"));
        // The inside press comes first as a control: a pointer held down must not close the pop-up
        // by itself, whatever its position.
        press(s, centreOf(s, popUp));
        EXPECT_TRUE(s.shown(popUp)) << "inside does nothing";
        // Capturing starts after the inside press, so the count of one below belongs to the
        // outside press alone.
        engine::LogCapture log;
        press(s, kOutside);
        // activeSelf is asked of both the pop-up and its root because a hidden parent would make
        // shown() false for the pop-up even if it had been left switched on.
        EXPECT_FALSE(s.object(popUp).activeSelf()) << opener;
        EXPECT_FALSE(s.object(parent).activeSelf()) << opener;
        EXPECT_FALSE(s.shown("Panel")) << opener;
        EXPECT_EQ(log.count("Clicked Outside"), 1u);
        // The manager must also forget the pop-up it had open, not merely hide it.
        EXPECT_FALSE(mg::Managers::UI()->activePopUp);
    }
    Stage s;
    s.play();
    // A dodge piece on the car ends the game, which raises the game-over pop-up over the same
    // Panel.
    s.drop("RedDodge", s.at("RedCar"));
    s.step(2);
    ASSERT_TRUE(s.shown("GameOver"));
    press(s, kOutside);
    EXPECT_TRUE(s.shown("GameOver")) << "the game-over pop-up ignores it";
    EXPECT_TRUE(s.shown("Panel"));
}

// A finger's tap, through the input layer: down on one frame, lifted on the next.
void fingerTap(Stage& s, engine::Vector2 at) {
    // Both phases use finger 0, so they form one touch. A full frame passes with the finger down,
    // and the touch has ended by the time the helper returns.
    auto& in = s.rt.service<engine::Input>();
    in.feedTouch(0, engine::TouchPhase::Began, at);
    s.step();
    in.feedTouch(0, engine::TouchPhase::Ended, at);
    s.step();
}

TEST(LanoraScreens, ATapOnTheStatsButtonOutsideItsCardOpensTheCardAndKeepsItOpen) {
    Stage s;
    s.seconds(0.4f);
    // A spot of the button that the card, once shown, does not cover.
    const engine::Rect button =
        s.object("Stats").getComponent<engine::RectTransform>()->screenRect();
    // The card is measured while still closed, because the spot must be chosen before the tap that
    // opens it.
    const auto* card = s.object("StatsPopUp").getComponent<engine::RectTransform>();
    // A negative x means no spot has been found yet; it also makes the loop keep the first match
    // and ignore later ones.
    engine::Vector2 spot{-1, -1};
    for (float fx : {0.05f, 0.5f, 0.95f})
        for (float fy : {0.05f, 0.5f, 0.95f}) {
            // Nine points are tried, near the edges and in the middle. On a button 200 wide, the
            // fractions give 10, 100 and 190 from its left side.
            const engine::Vector2 p{button.x + button.width * fx, button.y + button.height * fy};
            if (spot.x < 0 && !engine::ScreenRects::containsScreenPoint(*card, p, nullptr))
                spot = p;
        }
    // If the card covered all nine points, x would still be -1 and the rest of the test would
    // prove nothing.
    ASSERT_GE(spot.x, 0) << "the fixture needs a part of the button off the card";
    engine::LogCapture log;
    fingerTap(s, spot);
    EXPECT_TRUE(s.shown("StatsPopUp"));
    EXPECT_TRUE(s.shown("Panel"));
    // The opening tap was itself outside the card, so a few idle frames show that it is not taken
    // later for a hold outside.
    s.step(5);
    EXPECT_TRUE(s.shown("StatsPopUp")) << "the lifted finger is not held";
    EXPECT_FALSE(log.contains("Clicked Outside"));
    fingerTap(s, kOutside);
    EXPECT_FALSE(s.shown("StatsPopUp")) << "a finger held down outside the card closes it";
    // The capture spans both taps, so one line means the opening tap added none.
    EXPECT_EQ(log.count("Clicked Outside"), 1u);
}

TEST(LanoraScreens, SoundSwitchesFlipOnlyBetweenSilenceAndFullVolume) {
    struct Case {
        float volume;
        float after;
        bool buttonClicks;   // SoundButton's click
        bool settingsClicks; // SettingsMenu's click
        bool cross;          // the settings cross after the switch
    };
    // Read the first row as: silent goes to full volume, both switches click, and the cross
    // disappears. Going silent clicks from the button but not from the settings, and half volume
    // is left alone without a click.
    const Case cases[] = {{0.0f, 1.0f, true, true, false},
                          {1.0f, 0.0f, true, false, true},
                          {0.5f, 0.5f, false, false, false}};
    for (const Case& c : cases) {
        for (bool settings : {false, true}) {
            Stage s;
            s.seconds(0.4f);
            // The volume is a class-wide value, so it is set after the Stage has built its runtime
            // and is in place before either switch is pressed.
            engine::AudioListener::setVolume(c.volume);
            auto& fx = *s.object("LanoraSound").getComponent<engine::AudioSource>();
            if (settings) {
                ASSERT_TRUE(s.click("Settings"));
                // The cross is put in step with the volume set by hand. For 0 and 1 this is the
                // opposite of the expected result, so the later check can pass only if the click
                // changes it.
                s.object("SoundCross").setActive(c.volume == 0.0f);
                // Emptied after Settings has been opened, so a click sound found later comes from
                // the switch and not from the opening button.
                fx.setClip(nullptr);
                ASSERT_TRUE(s.click("SettingsSound"));
                if (c.volume != 0.5f) {
                    EXPECT_EQ(s.object("SoundCross").activeSelf(), c.cross) << c.volume;
                }
            } else {
                fx.setClip(nullptr);
                ASSERT_TRUE(s.click("SoundButton"));
                auto* image = s.object("SoundButton").getComponent<engine::Image>();
                auto* button = s.object("SoundButton").getComponent<mg::SoundButton>();
                if (c.volume != 0.5f) {
                    EXPECT_EQ(image->sprite, c.after == 1.0f ? button->on : button->off);
                }
            }
            EXPECT_FLOAT_EQ(engine::AudioListener::volume(), c.after)
                << (settings ? "settings" : "button") << " at " << c.volume;
            // The clip left in the source serves as the record of what was played; with no click
            // it stays empty.
            const bool clicked = fx.clip() == mg::Managers::Audio()->uiClick;
            EXPECT_EQ(clicked, settings ? c.settingsClicks : c.buttonClicks)
                << (settings ? "settings" : "button") << " at " << c.volume;
        }
    }
}

TEST(LanoraScreens, SettingsLinksOpenTheStudioPages) {
    Stage s; // a new runtime puts class-wide values back first, so the links are set after it
    mg::Constants::ASSETSTORE_URL = "https://studio.test/rate";
    mg::Constants::FACEBOOK_URL = "https://studio.test/facebook";
    mg::Constants::TWITTER_URL = "https://studio.test/twitter";
    mg::Constants::CONTACT_URL = "https://studio.test/contact";
    s.seconds(0.4f);
    ASSERT_TRUE(s.click("Settings"));
    // Headless mode lets the test read the requested addresses from a list, which is emptied first
    // so that it holds these four clicks and nothing earlier.
    engine::Browser::setHeadless(true);
    engine::Browser::clearOpened();
    for (const char* link : {"Rate", "Facebook", "Twitter", "Contact"})
        ASSERT_TRUE(s.click(link)) << link;
    // Comparing whole lists checks the number and order of the openings as well as the address
    // behind each button.
    EXPECT_EQ(
        engine::Browser::opened(),
        (std::vector<std::string>{"https://studio.test/rate", "https://studio.test/facebook",
                                  "https://studio.test/twitter", "https://studio.test/contact"}));
}

TEST(LanoraScreens, StatisticsShowTheRecordAndClearAtOnce) {
    Stage s;
    // The figures are set before the view is opened, and the labels are then read straight after
    // the click with no frame between.
    s.stats().highScore = 12;
    s.stats().totalScore = 40;
    // 3725.4 s is 3600 + 2 * 60 + 5.4, shown as 01:02:05 with the fraction left out.
    s.stats().timeSpent = 3725.4f;
    s.stats().numberOfGames = 9;
    s.seconds(0.4f);
    ASSERT_TRUE(s.click("Stats"));
    EXPECT_EQ(s.text("StatsHighScore"), "12");
    EXPECT_EQ(s.text("StatsTotalScore"), "40");
    EXPECT_EQ(s.text("StatsTimeSpent"), "01:02:05");
    EXPECT_EQ(s.text("StatsGames"), "9");
    // No step follows this click, so the labels must be rewritten within the click itself.
    ASSERT_TRUE(s.click("ClearStats"));
    EXPECT_EQ(s.text("StatsHighScore"), "0");
    EXPECT_EQ(s.text("StatsTotalScore"), "0");
    EXPECT_EQ(s.text("StatsTimeSpent"), "00:00:00");
    EXPECT_EQ(s.text("StatsGames"), "0");
}

TEST(LanoraScreens, TouchAreasAndKeysSwitchLanesOnlyDuringAGame) {
    Stage s;
    const float redStart = s.at("RedCar").x, blueStart = s.at("BlueCar").x;
    auto& in = s.rt.service<engine::Input>();
    // The key is held for one frame and released, then 0.3 s passes, the same time a lane change
    // gets below, so a late move would be noticed.
    in.feedKey("a", true);
    s.step();
    in.feedKey("a", false);
    s.seconds(0.3f);
    EXPECT_EQ(s.at("RedCar").x, redStart) << "no lane input in the menu";

    // The track is kept clear, so no piece can end the game while the inputs are tried.
    s.play();
    const struct {
        const char* how;
        const char* car;
    } inputs[] = {{"LeftTouch", "RedCar"}, {"RightTouch", "BlueCar"}, {"a", "RedCar"},
                  {"right", "BlueCar"},    {"left", "RedCar"},        {"d", "BlueCar"}};
    // The inputs share one game, so each starts from the lane the earlier ones left and is
    // compared with the position just before it, not with the start.
    for (const auto& i : inputs) {
        const float before = s.at(i.car).x;
        // The other car's position is kept too, since an input must move its own car and leave its
        // neighbour exactly where it was.
        const float other = s.at(std::string(i.car) == "RedCar" ? "BlueCar" : "RedCar").x;
        if (std::string(i.how).find("Touch") != std::string::npos) {
            ASSERT_TRUE(s.click(i.how));
        } else {
            in.feedKey(i.how, true);
            s.step();
            in.feedKey(i.how, false);
        }
        s.seconds(0.3f);
        EXPECT_NE(s.at(i.car).x, before) << i.how;
        EXPECT_EQ(s.at(std::string(i.car) == "RedCar" ? "BlueCar" : "RedCar").x, other) << i.how;
    }
    // Three switches each: both cars end on their other lane.
    EXPECT_NE(s.at("RedCar").x, redStart);
    // An odd number of switches between two lanes cannot end on the first one, so a lost or
    // doubled input would show here.
    EXPECT_NE(s.at("BlueCar").x, blueStart);
}

TEST(LanoraScreens, TheBestScoreOutlivesTheAppButNotAClear) {
    // The store is opened outside both blocks, so it survives the first Stage and is what links
    // the two runs.
    engine::StoredPrefs::openInMemory();
    {
        Stage s;
        s.play();
        // Two catches make the score 2, and the dodge piece after them ends the game before the
        // stored value is read.
        for (int i = 0; i < 2; ++i) {
            s.drop("RedCatch", s.at("RedCar"));
            s.step(2);
        }
        s.drop("RedDodge", s.at("RedCar"));
        s.step(2);
        EXPECT_EQ(engine::StoredPrefs::GetInt(mg::PlayerStats::kHighScoreKey), 2);
    }
    {
        Stage again; // the next start of the app
        EXPECT_EQ(again.stats().highScore, 2);
        EXPECT_EQ(again.stats().numberOfGames, 0) << "the other statistics live in memory only";
        again.stats().ClearStats();
        // Clearing removes the key altogether rather than storing a 0 under it.
        EXPECT_FALSE(engine::StoredPrefs::HasKey(mg::PlayerStats::kHighScoreKey));
    }
    // Closed at the end so that the in-memory store does not carry over into other tests.
    engine::StoredPrefs::close();
}
