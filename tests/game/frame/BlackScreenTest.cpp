// The fade to black: exact timings of fade-out and fade-in, and a fade-out that starts while
// the scene's fade-in object still exists.
#include "game/frame/BlackScreen.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

using namespace engine;
using game::BlackScreen;

namespace {

// 1/64 s is exact in binary, so the clock lands on 1.0, 1.5 and 2.0 without rounding.
constexpr float kDt = 1.0f / 64;

// `reverse` picks the direction: true fades from black to clear, false from clear to black. The
// active flag is applied last, once both components are on the object.
SceneObject& makeFade(Scene& s, const char* name, bool reverse, bool active) {
    SceneObject& o = s.create(name);
    o.addComponent<Image>();
    o.addComponent<BlackScreen>().reverse = reverse;
    o.setActive(active);
    return o;
}

struct FadeTest : ::testing::Test {
    Runtime rt;
    // The Garage holds both fades, and its fade-out stays inactive until a test turns it on. The
    // Forest has only a fade-in, so after a change of scene the shared clock can only be driven by
    // that one.
    FadeTest() {
        rt.registerScene("Garage", 1, [](Scene& s) {
            makeFade(s, "FadeIn", true, true);
            makeFade(s, "FadeOut", false, false);
        });
        rt.registerScene("Forest", 3, [](Scene& s) { makeFade(s, "FadeIn", true, true); });
        rt.loadSceneNow("Garage");
    }
    // Finds inactive objects too, but the object must still exist: the result is used without a
    // null check.
    float alpha(const char* name) { return rt.findAnyByName(name)->getComponent<Image>()->color.a; }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.step(kDt);
    }
};

TEST_F(FadeTest, FadeOutIsBlackFromOneSecondAndLoadsOnTheFrameTheClockReachesTwo) {
    frames(8 * 64); // let the fade-in finish and remove itself
    ASSERT_EQ(rt.findAnyByName("FadeIn"), nullptr);
    BlackScreen::SceneName = "Forest";
    rt.findAnyByName("FadeOut")->setActive(true);
    frames(1); // first frame: the clock starts at 0 and advances one frame
    frames(63);
    EXPECT_FLOAT_EQ(BlackScreen::ColorTime, 1.0f);
    EXPECT_GE(alpha("FadeOut"), 1.0f) << "fully black from 1.0 s";
    // 1 + 63 + 63 = 127 frames put the clock at 127/64, just under 2.0. The single frame after the
    // check brings it to 128/64 and loads the scene.
    frames(63);
    EXPECT_EQ(rt.activeScene().name(), "Garage") << "not before the clock reaches 2.0";
    frames(1);
    EXPECT_EQ(rt.activeScene().name(), "Forest");
}

TEST_F(FadeTest, FadeInClearsAtOneAndAHalfSecondsAndIsGoneAfterSevenAndAHalf) {
    // A fade-in counts down from 1.5. After 32 frames it is at 1.0 and still black; 64 more bring
    // it to 0.
    frames(32);
    EXPECT_FLOAT_EQ(alpha("FadeIn"), 1.0f) << "black for the first 0.5 s";
    frames(64);
    EXPECT_FLOAT_EQ(BlackScreen::ColorTime, 0.0f);
    EXPECT_LE(alpha("FadeIn"), 0.0f) << "clear at 1.5 s";
    // 32 + 64 + 383 = 479 frames, one short of 480, which is 7.5 s.
    frames(6 * 64 - 1);
    EXPECT_NE(rt.findAnyByName("FadeIn"), nullptr);
    frames(1);
    EXPECT_EQ(rt.findAnyByName("FadeIn"), nullptr) << "gone at 7.5 s";
}

TEST_F(FadeTest, FadeOutDuringTheFadeInStillLoadsItsScene) {
    frames(64); // the fade-in is still on the screen
    BlackScreen::SceneName = "Forest";
    rt.findAnyByName("FadeOut")->setActive(true);
    frames(128);
    EXPECT_EQ(rt.activeScene().name(), "Forest");
    frames(1);
    EXPECT_FLOAT_EQ(BlackScreen::ColorTime, 1.5f - kDt)
        << "the new scene's fade-in took over the clock";
}

TEST_F(FadeTest, FadeToAnUnknownSceneLogsOnceAndFadesBackIn) {
    frames(8 * 64);
    LogCapture log;
    BlackScreen::SceneName = "Atlantis";
    // The pointer stays good for the whole test, because a failed load keeps the Garage and the
    // fade-out is only deactivated.
    SceneObject* fadeOut = rt.findAnyByName("FadeOut");
    fadeOut->setActive(true);
    frames(128 + 2);
    EXPECT_EQ(rt.activeScene().name(), "Garage");
    EXPECT_EQ(log.count("Scene 'Atlantis' is not registered and cannot be loaded"), 1u);
    EXPECT_GE(alpha("FadeOut"), 0.9f) << "still black on the frame the load failed";
    frames(64);
    EXPECT_FALSE(fadeOut->activeSelf()) << "cleared in a second and put away";
    EXPECT_LE(fadeOut->getComponent<Image>()->color.a, 0.0f);
    // Five more seconds would show a load that was tried again.
    frames(5 * 64);
    EXPECT_EQ(log.count("is not registered"), 1u) << "one line, not one a frame";

    BlackScreen::SceneName = "Forest"; // the same fade works for the next pick
    fadeOut->setActive(true);
    frames(129);
    EXPECT_EQ(rt.activeScene().name(), "Forest");
}

TEST_F(FadeTest, ZeroTimeScaleHoldsTheFade) {
    rt.time().timeScale = 0;
    // 600 frames would be over 9 s at normal speed, past the 7.5 s at which the fade-in goes.
    frames(600);
    EXPECT_FLOAT_EQ(BlackScreen::ColorTime, 1.5f);
    EXPECT_NE(rt.findAnyByName("FadeIn"), nullptr);
}

} // namespace
