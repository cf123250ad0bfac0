/*
 * Feeds raw events to the input service and reads them back as game code would, frame by frame.
 * Touches, keys and the pointer are fed between frames and show after the next step, while edges
 * such as a key going down last for one frame. Control axes, overrides, tilt and keyboard claims
 * take effect at once, so their checks need no step. Each test has a Runtime of its own, so
 * nothing stays held from one to the next.
 */
#include "engine/input/Input.h"
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60;

struct InputTest : ::testing::Test {
    Runtime rt;
    // The Runtime's own service, so that stepping the Runtime moves input on too. It must be
    // declared after rt, because members are initialised in the order of their declaration.
    Input& in = rt.service<Input>();
    void step() { rt.step(kDt); }
};

} // namespace

TEST_F(InputTest, TouchGoesThroughItsPhasesOneFrameEach) {
    in.feedTouch(3, TouchPhase::Began, {100, 200});
    step();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).fingerId, 3);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.getTouch(0).position, Vector2(100, 200));

    // From (100,200) by way of (110,190) to (130,180): the delta has to be (30,-20), not the
    // (20,-10) of the last event alone.
    in.feedTouch(3, TouchPhase::Moved, {110, 190});
    in.feedTouch(3, TouchPhase::Moved, {130, 180});
    step();
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.getTouch(0).deltaPosition, Vector2(30, -20)); // both moves of the frame
    EXPECT_NEAR(in.getTouch(0).deltaTime, kDt, 1e-4) << "the second move spans the frame too";

    // Nothing is fed here: a finger that rests turns to Stationary by itself.
    step();
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(in.getTouch(0).deltaPosition, Vector2(0, 0));
    EXPECT_NEAR(in.getTouch(0).deltaTime, kDt, 1e-4); // since the move

    in.feedTouch(3, TouchPhase::Ended, {130, 180});
    step();
    // An ended touch is still listed for one frame so that the game can see it end; the step after
    // that drops it.
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
    step();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(InputTest, TapFedBetweenTwoFramesIsSeenBeganThenEnded) {
    in.feedTouch(0, TouchPhase::Began, {50, 50});
    // Began and Ended arrive before a single step. The end is held back for the next frame, or the
    // game would never see the tap begin.
    in.feedTouch(0, TouchPhase::Ended, {50, 50});
    step();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
    step();
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
    step();
    EXPECT_EQ(in.touchCount(), 0);

    // A second tap soon after, close by, counts as a double tap; a far one does not.
    in.feedTouch(0, TouchPhase::Began, {60, 55});
    step();
    // (60,55) is about 11 units from the first tap at (50,50), while the later tap at (600,400) is
    // some 640 away from this one.
    EXPECT_EQ(in.getTouch(0).tapCount, 2);
    in.feedTouch(0, TouchPhase::Ended, {60, 55});
    // Two steps: one shows the end, the other removes the touch, so that index 0 is the new finger
    // afterwards.
    step();
    step();
    in.feedTouch(1, TouchPhase::Began, {600, 400});
    step();
    EXPECT_EQ(in.getTouch(0).tapCount, 1);
}

TEST_F(InputTest, KeyEdgesLastOneFrameAndAQuickPressIsNotLost) {
    // Fed with a capital and asked for without one: the case of a key's name does not matter.
    in.feedKey("Space", true);
    step();
    EXPECT_TRUE(in.getKeyDown("space"));
    EXPECT_TRUE(in.getKey("space"));
    step();
    EXPECT_FALSE(in.getKeyDown("space"));
    EXPECT_TRUE(in.getKey("space"));
    in.feedKey("space", false);
    step();
    EXPECT_TRUE(in.getKeyUp("space"));
    EXPECT_FALSE(in.getKey("space"));
    step();
    EXPECT_FALSE(in.getKeyUp("space"));

    // Pressed and released within one frame. The release waits, so down and up show in two
    // successive frames instead of cancelling out.
    in.feedKey("e", true);
    in.feedKey("e", false);
    step();
    EXPECT_TRUE(in.getKeyDown("e"));
    EXPECT_FALSE(in.getKeyUp("e"));
    step();
    EXPECT_TRUE(in.getKeyUp("e"));
    EXPECT_FALSE(in.getKeyDown("e"));
}

TEST_F(InputTest, AxesComeFromKeysUnlessAControlOrOverrideGivesThem) {
    EXPECT_EQ(in.getAxis("Horizontal"), 0);
    // Both keys are bound without any setup here and stay held to the end of the test; the later
    // checks build on them.
    in.feedKey("d", true);
    in.feedKey("up", true);
    step();
    EXPECT_EQ(in.getAxis("Horizontal"), 1);
    EXPECT_EQ(in.getAxis("Vertical"), 1);
    in.feedKey("left", true); // both directions held cancel out
    step();
    EXPECT_EQ(in.getAxis("Horizontal"), 0);

    // A held on-screen control wins, even at 0; one let go lets the keys through.
    in.setControlAxis("Vertical", -0.5f, true);
    EXPECT_EQ(in.getAxis("Vertical"), -0.5f);
    in.setControlAxis("Vertical", 0, true);
    EXPECT_EQ(in.getAxis("Vertical"), 0);
    // Let go, the control no longer counts and the held up key gives 1 again.
    in.setControlAxis("Vertical", 0, false);
    EXPECT_EQ(in.getAxis("Vertical"), 1);

    in.setAxisOverride("Vertical", 0.25f);
    // The control is held as well, and still the override wins. The order is override, held
    // control, keys.
    in.setControlAxis("Vertical", -0.5f, true);
    EXPECT_EQ(in.getAxis("Vertical"), 0.25f);
    in.clearAxisOverride("Vertical");
    EXPECT_EQ(in.getAxis("Vertical"), -0.5f);
    // The held d and left keys cancel to 0, so the 1 can come only from the override, cut down
    // from 7.
    in.setAxisOverride("Horizontal", 7); // clamped
    EXPECT_EQ(in.getAxis("Horizontal"), 1);
}

TEST_F(InputTest, MouseButtonZeroIsTouchZeroAndTouchZeroIsThePointer) {
    in.feedPointer({10, 20}, 0, true);
    step();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).fingerId, 0);
    EXPECT_TRUE(in.getMouseButtonDown(0));
    // Given without a button, this is a move only; button 0 stays down and its touch moves along.
    in.feedPointer({40, 20});
    step();
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.getTouch(0).position, Vector2(40, 20));
    in.feedPointer({40, 20}, 0, false);
    step();
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(in.getMouseButtonUp(0));
    // Lets the ended touch leave the list, so that the hover below starts from none.
    step();
    in.feedPointer({90, 90}); // hovering makes no touch
    step();
    EXPECT_EQ(in.touchCount(), 0);

    // A finger (or the script's touch) 0 drives the pointer, as on a phone.
    in.feedTouch(0, TouchPhase::Began, {300, 100});
    step();
    EXPECT_TRUE(in.getMouseButtonDown(0));
    EXPECT_EQ(in.mousePosition(), Vector2(300, 100));
    // The pointer this touch drives must not come back as a second touch.
    EXPECT_EQ(in.touchCount(), 1);
}

TEST_F(InputTest, VirtualButtonsFollowHoldsAndBoundKeys) {
    EXPECT_FALSE(in.getButton("Gas"));
    in.setButtonHeld("Gas", true); // between frames, as the script driver does
    step();
    EXPECT_TRUE(in.getButton("Gas"));
    EXPECT_TRUE(in.getButtonDown("Gas"));
    step();
    EXPECT_FALSE(in.getButtonDown("Gas"));
    in.setButtonHeld("Gas", false);
    step();
    EXPECT_TRUE(in.getButtonUp("Gas"));
    EXPECT_FALSE(in.getButton("Gas"));

    in.feedKey("space", true);
    step();
    EXPECT_TRUE(in.getButton("Handbrake"));
    // The space key is still held, so it is the missing binding that lets go of the button, and at
    // once.
    in.clearKeyBindings("Handbrake");
    EXPECT_FALSE(in.getButton("Handbrake"));
}

TEST_F(InputTest, AccelerationFromTiltKeysOrScript) {
    EXPECT_EQ(in.acceleration(), Vector3(0, 0, -1));
    in.feedKey("q", true);
    step();
    EXPECT_LT(in.acceleration().x, -0.5f);
    // The tilt set by hand replaces the one from the held q key instead of adding to it. Clearing
    // it brings the key's tilt back, since q was never released.
    in.setTilt({0.3f, 0, -0.95f});
    EXPECT_EQ(in.acceleration(), Vector3(0.3f, 0, -0.95f));
    in.clearTilt();
    EXPECT_LT(in.acceleration().x, -0.5f);
}

TEST_F(InputTest, ReleaseAllLetsGoOfEverything) {
    in.feedKey("w", true);
    in.feedTouch(2, TouchPhase::Began, {5, 5});
    in.setButtonHeld("Brake", true);
    step();
    in.releaseAll();
    step();
    EXPECT_FALSE(in.getKey("w"));
    EXPECT_FALSE(in.getButton("Brake"));
    ASSERT_EQ(in.touchCount(), 1);
    // The touch ends as Canceled, not Ended, so a game can tell it from a finger that was lifted.
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Canceled);
}

TEST_F(InputTest, KeysGoToTheKeyboardsHolderAlone) {
    int field = 0, game = 1; // two holders: only their addresses count
    for (const char* k : {"r", "d", "q", "escape", "tab"})
        in.feedKey(k, true);
    // The only step of this test. All five keys stay in their first frame from here on, so
    // getKeyDown keeps answering true wherever a claim does not block it.
    step();
    ASSERT_EQ(in.keyboardHolder(), nullptr);
    ASSERT_TRUE(in.getButtonDown("Gear"));
    ASSERT_GT(in.getAxis("Horizontal"), 0);

    struct Case {
        const char* what;
        bool plainKey, holderKey, gear, steer, tilt, escape, tab;
    };
    // Reads everything as the game does, without naming a holder, except holderKey, which asks on
    // behalf of the given one.
    auto seen = [&](const void* holder) {
        return Case{"",
                    in.getKeyDown("r"),
                    in.getKeyDown("r", holder),
                    in.getButtonDown("Gear") || in.getButton("Gear"),
                    in.getAxis("Horizontal") != 0,
                    in.acceleration().x != 0,
                    in.getKeyDown("escape"),
                    in.getKey("tab")};
    };
    auto expect = [&](const Case& want, const void* holder) {
        SCOPED_TRACE(want.what);
        const Case got = seen(holder);
        EXPECT_EQ(got.plainKey, want.plainKey);
        EXPECT_EQ(got.holderKey, want.holderKey);
        EXPECT_EQ(got.gear, want.gear);
        EXPECT_EQ(got.steer, want.steer);
        EXPECT_EQ(got.tilt, want.tilt);
        EXPECT_EQ(got.escape, want.escape);
        EXPECT_EQ(got.tab, want.tab);
    };
    // This kind of claim keeps ordinary keys, buttons, steering and tilt from the game but lets
    // escape and tab through.
    in.claimKeyboard(&game, Input::KeyClaim::PlayKeys);
    expect({"a screen played with the keys: the menu keys still pass", false, true, false, false,
            false, true, true},
           &game);
    in.claimKeyboard(&field); // a text field over it takes every key
    EXPECT_EQ(in.keyboardHolder(), &field);
    expect({"a text field takes all", false, true, false, false, false, false, false}, &field);
    EXPECT_FALSE(in.getKeyDown("r", &game)) << "the holder below waits its turn";
    // Claims stack up: releasing the upper one hands the keyboard back to the one below without a
    // new claim.
    in.releaseKeyboard(&field);
    EXPECT_EQ(in.keyboardHolder(), &game);
    in.releaseKeyboard(&game);
    in.releaseKeyboard(&game); // twice is harmless
    // With no claim left, asking for no holder is the same as asking plainly, so every answer is
    // true again.
    expect({"let go: the game's controls again", true, true, true, true, true, true, true},
           nullptr);
}
