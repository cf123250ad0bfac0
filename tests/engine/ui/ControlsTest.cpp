/*
 * Drives buttons, a slider, a toggle and a text field with simulated pointer and keyboard input
 * and checks what their handlers receive. The fixture puts one button in the middle of the canvas,
 * and its listener appends to a shared list that the click tests read. Typed keys and text are fed
 * first and reach the field in the step that follows. Some checks come straight after a change
 * with no step between, such as hiding a held pedal, so those effects have to be immediate.
 */
#include "UiFixture.h"

#include "engine/ui/CanvasGroup.h"

using namespace engine;

namespace {
struct Controls : UiFixture {
    Button* button = nullptr;
    std::vector<Button*> clicked;
    Controls() {
        button = &ui::button(canvas(), "Play", "PLAY", {.position = {0, 0}, .size = {200, 80}});
        button->addListener([this](Button& b) { clicked.push_back(&b); });
    }
};
} // namespace

// The fixture's button covers x 540 to 740 and y 320 to 400, with (640, 360) at its centre. Quit
// lies 200 units lower, and (640, 600) is clear of both.
TEST_F(Controls, ButtonHandsItselfToHandlersOnReleaseOverIt) {
    Button& other =
        ui::button(canvas(), "Quit", "QUIT", {.position = {0, -200}, .size = {200, 80}});
    Button* seen = nullptr;
    other.addListener([&](Button& b) { seen = &b; });

    press({640, 360});
    EXPECT_TRUE(clicked.empty()); // a press alone does not click
    EXPECT_TRUE(button->held());
    release({640, 360});
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], button);
    // The pressed object is still remembered after the release. A call to click() sets it too, and
    // a tap on empty space clears it.
    EXPECT_EQ(ui().currentPressed(), &button->sceneObject());
    EXPECT_EQ(seen, nullptr);

    // Pressed on the button, let go elsewhere: no click.
    press({640, 360});
    moveTo({640, 600});
    release({640, 600});
    EXPECT_EQ(clicked.size(), 1u);

    EXPECT_TRUE(other.click());
    EXPECT_EQ(seen, &other);
    EXPECT_EQ(ui().currentPressed(), &other.sceneObject());
    tap({50, 50}); // empty space
    EXPECT_EQ(ui().currentPressed(), nullptr);
}

// Each case has to stop both click() and a real tap, and has to be undone completely, because the
// next case reuses the same button.
TEST_F(Controls, HiddenOrNonInteractableButtonsDoNotFire) {
    struct Case {
        const char* what;
        std::function<void()> apply;
        std::function<void()> undo;
    };
    SceneObject& holder = canvas().createChild("Holder");
    // The button must still lie under (640, 360) once it is inside the holder, since every tap
    // below aims there.
    button->transform().setParent(&holder.transform(), false);
    const Case cases[] = {
        {"not interactable", [&] { button->interactable = false; },
         [&] { button->interactable = true; }},
        {"object hidden", [&] { button->sceneObject().setActive(false); },
         [&] { button->sceneObject().setActive(true); }},
        {"parent hidden", [&] { holder.setActive(false); }, [&] { holder.setActive(true); }},
        {"component disabled", [&] { button->setEnabled(false); },
         [&] { button->setEnabled(true); }},
        {"canvas group off", [&] { holder.addComponent<CanvasGroup>().interactable = false; },
         [&] { rt.destroy(*holder.getComponent<CanvasGroup>()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.apply();
        step();
        EXPECT_FALSE(button->click());
        tap({640, 360});
        EXPECT_TRUE(clicked.empty());
        c.undo();
        step();
        tap({640, 360});
        EXPECT_EQ(clicked.size(), 1u) << "works again once restored";
        // Emptied so that the next case's check for no clicks starts from nothing.
        clicked.clear();
    }
}

// The virtual input goes by the object's name, Gas. The button's centre is (1180, 100), so a slide
// of 300 ends at x 1480, beyond the 1280 wide screen, and the hold has to survive that.
TEST_F(Controls, HeldButtonHoldsTheVirtualInputOfItsName) {
    Button& gas = ui::button(canvas(), "Gas", "GAS",
                             {.anchor = {1, 0}, .position = {-100, 100}, .size = {150, 150}});
    const Vector2 at = centreOf(gas);
    press(at);
    EXPECT_TRUE(input().getButton("Gas"));
    moveTo(at + Vector2{300, 0}); // sliding off keeps the pedal down until the finger lifts
    EXPECT_TRUE(input().getButton("Gas"));
    release(at + Vector2{300, 0});
    EXPECT_FALSE(input().getButton("Gas"));

    press(at);
    gas.sceneObject().setActive(false); // hiding the pedal lets go of it
    EXPECT_FALSE(input().getButton("Gas"));
}

TEST_F(Controls, SliderClampsRoundsAndReportsChanges) {
    Slider& s =
        ui::slider(canvas(), "Volume", {.position = {0, -200}, .size = {400, 40}}, 0, 10, 2);
    std::vector<float> seen;
    s.onValueChanged.push_back([&](Slider& sl) { seen.push_back(sl.value()); });

    // 12 is clamped to 10 and reported, the second 10 is not, and 3.6 is rounded to 4 and
    // reported. Fill and handle then stand at 4 / 10 = 0.4 of the track.
    s.setValue(12);
    EXPECT_EQ(s.value(), 10);
    s.setValue(10); // unchanged: no call
    s.wholeNumbers = true;
    s.setValue(3.6f);
    EXPECT_EQ(s.value(), 4);
    EXPECT_EQ(seen, (std::vector<float>{10, 4}));
    EXPECT_NEAR(s.fillRect->anchorMax.x, 0.4f, 1e-5);
    EXPECT_NEAR(s.handleRect->anchorMin.x, 0.4f, 1e-5);

    // Dragging: the track spans x 440..840 on screen.
    s.wholeNumbers = false;
    // (540 - 440) / 400 of the range 0 to 10 gives 2.5. This press and the drag to 10 add one
    // report each, making four in all; the release adds none.
    press({540, 160});
    EXPECT_NEAR(s.value(), 2.5f, 1e-3);
    moveTo({2000, 160}); // past the end
    EXPECT_EQ(s.value(), 10);
    release({2000, 160});
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(Controls, ToggleFlipsOnClickAndShowsItsCheck) {
    Toggle& t =
        ui::toggle(canvas(), "Music", "Music", {.position = {0, 200}, .size = {200, 40}}, true);
    std::vector<bool> seen;
    // The state is read inside the handler, so it has to be changed before the handlers run.
    t.onValueChanged.push_back([&](Toggle& tg) { seen.push_back(tg.isOn()); });
    tap(centreOf(t));
    EXPECT_FALSE(t.isOn());
    EXPECT_FALSE(t.graphic->enabled());
    EXPECT_TRUE(t.click());
    EXPECT_TRUE(t.isOn());
    EXPECT_TRUE(t.graphic->enabled());
    t.setIsOnWithoutNotify(false);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(Controls, InputFieldTakesTypedTextUntilReturn) {
    InputField& f =
        ui::inputField(canvas(), "Name", {.position = {0, 250}, .size = {300, 50}}, "Your name");
    f.characterLimit = 5;
    std::string ended;
    int changes = 0;
    f.onValueChanged.push_back([&](InputField&) { ++changes; });
    f.onEndEdit.push_back([&](InputField& x) { ended = x.text(); });

    input().feedText("Ayşe");
    step();
    EXPECT_EQ(f.text(), ""); // not focused yet
    tap(centreOf(f));
    EXPECT_TRUE(f.isFocused());
    EXPECT_TRUE(input().textInputWanted());
    EXPECT_EQ(input().keyboardHolder(), &f) << "typing drives nothing else";
    input().feedKey("r", true);
    input().feedText("Ayşe");
    step();
    EXPECT_FALSE(input().getButtonDown("Gear"));
    input().feedKey("backspace", true);
    // The backspace fed before this text in the same step acts first: Ayşe becomes Ayş, then Ayşe
    // G, then is cut after the space. The limit counts characters, not bytes, as ş takes two bytes
    // in UTF-8.
    input().feedText("e G"); // cut at five characters
    step();
    EXPECT_EQ(f.text(), "Ayşe ");
    EXPECT_EQ(f.textComponent->text, "Ayşe ");
    EXPECT_FALSE(f.placeholder->enabled());
    input().feedKey("return", true);
    step();
    EXPECT_FALSE(f.isFocused());
    EXPECT_FALSE(input().textInputWanted());
    EXPECT_EQ(input().keyboardHolder(), nullptr);
    EXPECT_EQ(ended, "Ayşe ");
    // One report for each step that changed the text: the backspace and the typing after it count
    // as one.
    EXPECT_EQ(changes, 2);

    tap(centreOf(f));
    ASSERT_EQ(input().keyboardHolder(), &f);
    f.sceneObject().setActive(false); // its screen closed mid-edit
    EXPECT_EQ(input().keyboardHolder(), nullptr);
}
