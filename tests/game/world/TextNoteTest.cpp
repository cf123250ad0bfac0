// The on-screen note: fully visible for its time, an 8-bit fade over one second, a new note
// replacing one that is fading, and a note asked for on the first frame of a scene.
#include "game/world/TextNote.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace engine;
using game::TextNote;

namespace {

constexpr float kDt = 1.0f / 64; // exact in binary: the clock lands on whole seconds

/// Shows a note on its first frame, as the map's mode component does.
class NoteOnFirstFrame : public Component {
    VQ_COMPONENT(NoteOnFirstFrame)
public:
    void onStart() override { TextNote::TextNotification("Let's Surf!", 2); }
};

void addNote(Scene& s) {
    SceneObject& o = s.create("TextNote");
    o.addComponent<Text>();
    o.addComponent<TextNote>();
}

struct TextNoteTest : ::testing::Test {
    Runtime rt;
    TextNoteTest() {
        rt.registerScene("Garage", 1, addNote);
        rt.registerScene("City", 2, [](Scene& s) {
            s.create("Modes").addComponent<NoteOnFirstFrame>(); // before the note in the scene
            addNote(s);
        });
        rt.registerScene("Forest", 3, [](Scene&) {});
        rt.loadSceneNow("Garage");
        rt.step(kDt);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.step(kDt);
    }
    SceneObject* note() { return rt.findAnyByName("TextNote"); }
    Text& label() { return *note()->getComponent<Text>(); }
    bool shown() { return note()->activeSelf(); }
};

TEST_F(TextNoteTest, FullyVisibleForItsTimeThenFadesOverOneSecondAndHides) {
    EXPECT_FALSE(shown()) << "hidden until a note is asked for";
    TextNote::TextNotification("Click on objects to open portal.", 4);
    EXPECT_TRUE(shown());
    EXPECT_EQ(label().text, "Click on objects to open portal.");
    frames(4 * 64);
    EXPECT_EQ(label().color, Color::white()) << "still fully white at 4.0 s";
    frames(1);
    EXPECT_FLOAT_EQ(label().color.a, 251 / 255.0f) << "the fade steps on 8-bit alpha";
    EXPECT_FLOAT_EQ(label().color.r, 1.0f);
    frames(31);
    EXPECT_FLOAT_EQ(label().color.a, 127 / 255.0f) << "halfway through the fade";
    frames(32);
    EXPECT_TRUE(shown()) << "at 5.0 s the note is clear but not yet hidden";
    EXPECT_FLOAT_EQ(label().color.a, 0.0f);
    frames(1);
    EXPECT_FALSE(shown());
    EXPECT_FALSE(TextNote::isLook);
    EXPECT_FLOAT_EQ(TextNote::durationSec, 0.0f);
}

TEST_F(TextNoteTest, ANewNoteDuringTheFadeIsOpaqueAtOnceAndGetsItsOwnTime) {
    TextNote::TextNotification("Need Internet.", 2);
    frames(2 * 64 + 20);
    ASSERT_LT(label().color.a, 1.0f);
    TextNote::TextNotification("AD is Loading...", 1.5f);
    EXPECT_EQ(label().text, "AD is Loading...");
    EXPECT_EQ(label().color, Color::white());
    frames(96);
    EXPECT_EQ(label().color, Color::white()) << "a full 1.5 s of its own";
    frames(65);
    EXPECT_FALSE(shown());
}

TEST_F(TextNoteTest, ANoteOnTheFirstFrameOfASceneUsesThatScenesLabel) {
    rt.loadSceneNow("City");
    rt.step(kDt);
    ASSERT_NE(note(), nullptr);
    EXPECT_TRUE(shown());
    EXPECT_EQ(label().text, "Let's Surf!");
    EXPECT_TRUE(TextNote::isLook);

    rt.loadSceneNow("Forest"); // no note label here: asking for a note does nothing
    TextNote::TextNotification("Need Internet.", 2);
    rt.step(kDt);
    EXPECT_EQ(note(), nullptr);
}

} // namespace
