/*
 * Checks which control a touch, pointer or key reaches, and in what order the quads of the
 * interface are drawn. Both follow the same rule, sorting order first and hierarchy order after
 * it, so what is drawn last is also what catches a press. Most tests build overlapping controls,
 * send input at worked-out screen points and compare the names or counts that the click handlers
 * record. The drawing tests read the draw list directly and recognise quads by their colour or
 * rectangle.
 */
#include "UiFixture.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {
struct Pointer : UiFixture {
    std::vector<std::string> clicks;
    Button& make(SceneObject& parent, const std::string& name, Vector2 pos) {
        Button& b = ui::button(parent, name, name, {.position = pos, .size = {200, 100}});
        b.addListener([this](Button& x) { clicks.push_back(x.sceneObject().name()); });
        return b;
    }
};
} // namespace

// A covers x 540 to 740 and B covers 590 to 790, so 700 lies in both and 560 in A alone.
TEST_F(Pointer, TapPressesTheTopmostButtonUnderIt) {
    Button& a = make(canvas(), "A", {0, 0});
    make(canvas(), "B", {50, 0}); // overlaps A's right half, drawn later: on top
    tap({700, 360});
    tap({560, 360}); // only A there
    EXPECT_EQ(clicks, (std::vector<std::string>{"B", "A"}));

    a.transform().setSiblingIndex(1); // A now drawn last
    clicks.clear();
    tap({700, 360});
    EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));

    // A canvas with a higher sorting order is on top whatever the creation order.
    SceneObject& front = ui::canvas(rt, "Front", {1280, 720}, 0.5f, 5);
    // Back is created after Front, so creation order alone would put K on top; the orders 5 and -5
    // decide instead. A and B also lie under the tap and must not get it.
    SceneObject& back = ui::canvas(rt, "Back", {1280, 720}, 0.5f, -5);
    make(front, "F", {0, 0});
    make(back, "K", {0, 0});
    clicks.clear();
    tap({640, 360});
    EXPECT_EQ(clicks, (std::vector<std::string>{"F"}));
}

TEST_F(Pointer, RaycastTargetsDecideWhatBlocksThePointer) {
    make(canvas(), "Under", {0, 0});
    Image& cover = ui::image(canvas(), "Cover", {.stretch = true}, Color(0, 0, 0, 0.5f));
    tap({640, 360});
    EXPECT_TRUE(clicks.empty()); // a plain image on top catches the press

    cover.raycastTarget = false;
    tap({640, 360});
    EXPECT_EQ(clicks.size(), 1u);

    // Made a target again so that the canvas group alone is what lets the next tap through. The
    // click count goes from 1 to 2 only if it does.
    cover.raycastTarget = true;
    cover.sceneObject().addComponent<CanvasGroup>().blocksRaycasts = false;
    tap({640, 360});
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(Pointer, PointerOverUiFollowsTouchesAndThePointer) {
    ui::image(canvas(), "Panel", {.anchor = {0, 0}, .position = {100, 100}, .size = {200, 200}});
    press({100, 100}, 0);
    EXPECT_TRUE(ui().isPointerOverUi(0));
    EXPECT_TRUE(ui().isPointerOverUi()); // finger 0 is the pointer
    EXPECT_FALSE(ui().isPointerOverUi(1));

    // The panel covers 0 to 200 on both axes. Finger 1 begins outside it and finger 0 is then
    // dragged off it, so neither is over the interface although both are still down.
    input().feedTouch(1, TouchPhase::Began, {900, 500});
    moveTo({600, 600}, 0);
    EXPECT_FALSE(ui().isPointerOverUi(0));
    EXPECT_FALSE(ui().isPointerOverUi(1));
    release({600, 600}, 0);
    release({900, 500}, 1);

    // Hidden canvases are not there for the pointer.
    input().feedPointer({100, 100});
    step();
    EXPECT_TRUE(ui().isPointerOverUi());
    canvas().setActive(false);
    step();
    EXPECT_FALSE(ui().isPointerOverUi());
}

// Under is created last, yet its order of -1 puts Blue first in the list. Red and Green share a
// canvas and keep the order they were added in. A 10 unit square centred on (640, 360) starts at
// (635, 355).
TEST_F(Pointer, DrawListIsInHierarchyOrderWithCanvasesBySortingOrder) {
    ui::image(canvas(), "Red", {.size = {10, 10}}, Color::red());
    ui::image(canvas(), "Green", {.size = {10, 10}}, Color::green());
    SceneObject& under = ui::canvas(rt, "Under", {1280, 720}, 0.5f, -1);
    ui::image(under, "Blue", {.size = {10, 10}}, Color::blue());

    auto quads = ui().drawList();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].color, Color::blue());
    EXPECT_EQ(quads[1].color, Color::red());
    EXPECT_EQ(quads[2].color, Color::green());
    expectRect(quads[1].rect, {635, 355, 10, 10});
}

// The red channel carries each image's index, so the list shows both the order and which image is
// absent. With 3 images the third is disabled and 0 and 0.01 remain; with 12, eleven quads remain.
TEST_F(Pointer, EveryGraphicOfAnObjectIsDrawnInComponentOrderTheDisabledNot) {
    for (int count : {3, 12}) { // a few, and more than the walk keeps at hand
        SCOPED_TRACE(count);
        SceneObject& o =
            ui::image(canvas(), "Stack", {.size = {10, 10}}, Color(0, 0, 0, 1)).sceneObject();
        std::vector<float> want{0};
        for (int i = 1; i < count; ++i) {
            auto& img = o.addComponent<Image>();
            img.color = Color(i / 100.0f, 0, 0, 1);
            if (i == 2)
                img.setEnabled(false);
            else
                want.push_back(img.color.r);
        }
        auto quads = ui().drawList();
        ASSERT_EQ(quads.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_FLOAT_EQ(quads[i].color.r, want[i]);
        // The stack has to be gone before the next round, or its quads would be counted with the
        // new ones.
        rt.destroy(o);
        step();
    }
}

TEST_F(Pointer, AHeldButtonIsDrawnPushedInAndStillCatchesTheFingerAtItsEdge) {
    Button& b = ui::button(canvas(), "Go", "GO", {.size = {200, 100}});
    int clicks = 0;
    b.addListener([&](Button&) { ++clicks; });
    const Rect full = ui().drawList().front().rect;
    press(centreOf(b));
    const Rect held = ui().drawList().front().rect;
    // The button is 200 wide, so a width under 194 leaves more than 3 units free on each side. The
    // point 2 units in from the full edge is then surely outside the drawn shape.
    EXPECT_LT(held.width, full.width * 0.97f);
    EXPECT_NEAR(held.x + held.width / 2, full.x + full.width / 2, 0.01f) << "about its centre";
    EXPECT_NEAR(held.y + held.height / 2, full.y + full.height / 2, 0.01f);
    moveTo({full.x + 2, full.y + full.height / 2}); // inside the full size, outside the drawn
    release({full.x + 2, full.y + full.height / 2});
    EXPECT_EQ(clicks, 1);
    expectRect(ui().drawList().front().rect, full);
}

TEST_F(Pointer, KeysMoveTheFocusThroughTheReachableControlsPressAndGoBack) {
    std::vector<std::string> clicked;
    auto make = [&](const char* name, float x) -> Button& {
        Button& b = ui::button(canvas(), name, name, {.position = {x, 0}, .size = {100, 60}});
        // The name is captured as a bare pointer, which stays valid because every caller passes a
        // string literal.
        b.addListener([&clicked, name](Button&) { clicked.emplace_back(name); });
        return b;
    };
    make("One", -200);
    Button& two = make("Two", 0);
    make("Three", 200);
    // One full key stroke: a step with the key down, then a step with it up, so that two strokes
    // of the same key count as two presses. Shift goes down before the key and is held through the
    // first step.
    auto key = [&](const char* k, bool shift = false) {
        if (shift)
            input().feedKey("left shift", true);
        input().feedKey(k, true);
        step();
        input().feedKey(k, false);
        if (shift)
            input().feedKey("left shift", false);
        step();
    };
    EXPECT_EQ(ui().focused(), nullptr);
    key("return");
    EXPECT_TRUE(clicked.empty()) << "nothing has the focus yet";
    // The focus goes to One, then Two, back to One with shift, and on to Two with the d-pad, so
    // return clicks Two.
    key("tab");
    key("tab");
    EXPECT_EQ(ui().focused(), &two);
    key("tab", true);
    key("pad right"); // the gamepad's d-pad moves it too
    key("return");
    EXPECT_EQ(clicked, (std::vector<std::string>{"Two"}));

    // A panel over the buttons: only its own control can be reached, and back presses it.
    SceneObject& panel = ui::panel(canvas(), "Panel", {.stretch = true});
    ui::image(panel, "Veil", {.stretch = true}, Color(0, 0, 0, 0.6f));
    Button& close = make("Close", 0);
    // Moved into the panel after the veil was added, so the veil does not lie over it.
    close.transform().setParent(&panel.transform(), false);
    close.backControl = true;
    key("tab");
    EXPECT_EQ(ui().focused(), &close);
    key("tab");
    EXPECT_EQ(ui().focused(), &close) << "the buttons under the veil are out of reach";
    key("escape");
    EXPECT_EQ(clicked.back(), "Close");
    // The outline is drawn round the focused control: four bars just outside it.
    key("tab");
    // Bars are told from the other quads by this exact colour, so it has to match the one the
    // outline is drawn in.
    const Color outline = Color::rgba8(255, 210, 60, 255);
    int bars = 0;
    for (const ScreenQuad& q : ui().drawList())
        bars += q.color == outline;
    EXPECT_EQ(bars, 4);
    panel.setActive(false);
    step();
    key("tab");
    EXPECT_NE(ui().focused(), &close) << "a hidden control loses the focus to a shown one";
}
