/*
 * Runs small hand-built scenes frame by frame to check how a game mode is chosen and then applied
 * to a map. The choice travels in the static string ModeManager::usingMode: ChangeMode updates it,
 * and ModeSystem answers it by switching the surf course, the portal system and the note. That
 * string outlives a Runtime, so each case assigns it before its first step.
 */
#include "game/world/ModeManager.h"
#include "game/world/ModeSystem.h"
#include "game/world/PortalSystem.h"
#include "game/world/TextNote.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace game;

namespace {

constexpr float kFrame = 1.0f / 60;

void run(Runtime& rt, float seconds) {
    // Rounded because 3.9 s over a float 1/60 may come out just under 234, and a plain cast would
    // then run one frame short.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i)
        rt.step(kFrame);
}

// A map as far as the modes see it: the note label, the surf set-up and the main camera
// with the mode component and the (disabled) portal system.
struct MapFixture {
    Runtime rt;
    Text* note = nullptr;
    SceneObject* course = nullptr;
    PortalSystem* portals = nullptr;

    explicit MapFixture(const std::string& mode) {
        ModeManager::usingMode = mode;
        SceneObject& noteObj = rt.createObject("TextNote");
        note = &noteObj.addComponent<Text>();
        noteObj.addComponent<TextNote>();
        course = &rt.createObject("Surf").createChild("SurfCourse");
        // The course and the portals both start off, so finding either one on later shows that the
        // mode switched it.
        course->setActive(false);
        SceneObject& cam = rt.createObject("VehicleCamera");
        cam.setTag("MainCamera");
        portals = &cam.addComponent<PortalSystem>();
        portals->setEnabled(false);
        cam.addComponent<ModeSystem>();
    }
};

} // namespace

TEST(ModeManager, TheButtonsStepThroughTheModesAndWrapBothWays) {
    Runtime rt;
    SceneObject& o = rt.createObject("Modes");
    Text& label = o.createChild("ModeText").addComponent<Text>();
    auto& m = o.addComponent<ModeManager>();
    m.Modes = {"Normal", "Portal", "Surf"};
    m.colorTextModes = {Color::white(), Color(1, 0.4f, 0, 1), Color(0, 0.7f, 1, 1)};
    m.textMode = &label;
    ModeManager::usingMode = "Surf"; // left over from an earlier visit
    rt.step(kFrame);
    EXPECT_EQ(ModeManager::usingMode, "Normal");

    // From Normal at index 0 the first press goes left and wraps to Surf at index 2; the second
    // goes right and wraps back. Label, static string and colour must agree after each press.
    struct Step {
        bool right;
        const char* shown;
        int colour;
    } steps[] = {{false, "Surf", 2},  {true, "Normal", 0}, {true, "Portal", 1}, {true, "Surf", 2},
                 {true, "Normal", 0}, {false, "Surf", 2},  {false, "Portal", 1}};
    for (const Step& s : steps) {
        m.ChangeMode(s.right);
        EXPECT_EQ(label.text, s.shown);
        EXPECT_EQ(ModeManager::usingMode, s.shown);
        EXPECT_EQ(label.color, m.colorTextModes[static_cast<std::size_t>(s.colour)]) << s.shown;
    }
}

TEST(ModeSystem, PortalModeShowsItsNoteForFourSecondsFadesItOverOneAndEnablesThePortals) {
    MapFixture map("Portal");
    map.rt.step(kFrame);
    EXPECT_TRUE(map.portals->enabled());
    EXPECT_FALSE(map.course->activeSelf());
    ASSERT_TRUE(map.note->sceneObject().activeSelf());
    EXPECT_EQ(map.note->text, "Click on objects to open portal.");
    // With the frame already run this ends near 3.92 s, just short of the fade. The next 0.6 s
    // reaches about 4.52 s, where alpha should be near 0.48, and the last run passes five seconds.
    run(map.rt, 3.9f);
    EXPECT_FLOAT_EQ(map.note->color.a, 1.0f);
    run(map.rt, 0.6f); // half-way through the fade
    EXPECT_GT(map.note->color.a, 0.2f);
    EXPECT_LT(map.note->color.a, 0.8f);
    run(map.rt, 0.6f);
    EXPECT_FALSE(map.note->sceneObject().activeSelf());
}

TEST(ModeSystem, SurfShowsTheCourseAndNormalOrAnUnknownModeSwitchesNothingOn) {
    {
        MapFixture map("Surf");
        map.rt.step(kFrame);
        EXPECT_TRUE(map.course->activeSelf());
        EXPECT_FALSE(map.portals->enabled());
        EXPECT_EQ(map.note->text, "Let's Surf!");
    }
    // Drift stands for a name that no mode answers to, and it must leave the map just as Normal
    // does.
    for (const char* mode : {"Normal", "Drift"}) {
        MapFixture map(mode);
        run(map.rt, 0.5f);
        EXPECT_FALSE(map.course->activeSelf()) << mode;
        EXPECT_FALSE(map.portals->enabled()) << mode;
        EXPECT_FALSE(map.note->sceneObject().activeSelf()) << mode;
    }
}
