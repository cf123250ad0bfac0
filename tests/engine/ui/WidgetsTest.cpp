/*
 * Drives the joystick and the colour picker with simulated touches and checks what they report.
 * Each test builds one widget on the fixture's canvas, feeds it touches that run a frame apiece,
 * then reads the input axes or the picker's colour. The joystick tests also hold keys down, since
 * both feed the same axes and one must give way. The picker tests set colours from code first,
 * then through the widget's own areas and slider.
 */
#include "UiFixture.h"

#include <cmath>

using namespace engine;

namespace {
struct Widgets : UiFixture {};

void expectColor(Color got, Color want) {
    EXPECT_NEAR(got.r, want.r, 1e-4);
    EXPECT_NEAR(got.g, want.g, 1e-4);
    EXPECT_NEAR(got.b, want.b, 1e-4);
    EXPECT_NEAR(got.a, want.a, 1e-4);
}
} // namespace

TEST_F(Widgets, JoystickDragGivesAxesAndLetsGoToZero) {
    // Background centred on (150, 150), radius 100.
    JoystickInput& j = ui::joystick(canvas(), "Joystick",
                                    {.anchor = {0, 0}, .position = {150, 150}, .size = {200, 200}});
    step();
    press({150, 150});
    EXPECT_EQ(input().getAxis("Horizontal"), 0);
    moveTo({200, 150});
    // 50 units right of the centre over a radius of 100 gives 0.5, and the handle moves by the
    // same 50.
    EXPECT_NEAR(input().getAxis("Horizontal"), 0.5f, 1e-4);
    EXPECT_NEAR(input().getAxis("Vertical"), 0, 1e-4);
    EXPECT_NEAR(j.handle->anchoredPosition.x, 50, 1e-3);

    // The key alone would give -1 on Horizontal, so the 0 expected below shows that the stick
    // overrides even the axis it isn't pushed along.
    input().feedKey("a", true); // a held joystick wins over the keys, both axes
    moveTo({150, 500});
    EXPECT_NEAR(input().getAxis("Vertical"), 1, 1e-4); // clamped to the rim
    EXPECT_NEAR(input().getAxis("Horizontal"), 0, 1e-4);

    release({150, 500});
    EXPECT_EQ(j.direction(), Vector2(0, 0));
    EXPECT_EQ(j.handle->anchoredPosition, Vector2(0, 0));
    EXPECT_EQ(input().getAxis("Vertical"), 0);
    EXPECT_EQ(input().getAxis("Horizontal"), -1); // at rest, the keys speak again
}

TEST_F(Widgets, HiddenJoystickLeavesTheAxesToTheKeys) {
    JoystickInput& j = ui::joystick(canvas(), "Joystick",
                                    {.anchor = {0, 0}, .position = {150, 150}, .size = {200, 200}});
    press({150, 150});
    moveTo({250, 150});
    EXPECT_EQ(input().getAxis("Horizontal"), 1);
    // The finger is still down here. Hiding the stick must drop its axis from 1 to 0 at once, with
    // no frame in between.
    j.sceneObject().setActive(false);
    EXPECT_EQ(input().getAxis("Horizontal"), 0);
    input().feedKey("left", true);
    step();
    EXPECT_EQ(input().getAxis("Horizontal"), -1);
}

TEST_F(Widgets, ColourPickerGivesRgbaForHsv) {
    ColourPickerWidget& p = ui::colourPicker(canvas(), "Picker", {.size = {300, 300}});
    struct Case {
        float h, s, v, a;
        Color rgba;
    };
    // Hue is a fraction of a full turn, so 1/3 is green and 2/3 blue. In the fifth row half
    // saturation lifts the lowest channel to 1 * (1 - 0.5) = 0.5. With no saturation or no value
    // the hue of 0.9 has no effect.
    const Case cases[] = {
        {0, 1, 1, 1, {1, 0, 0, 1}},
        {1.0f / 3, 1, 1, 1, {0, 1, 0, 1}},
        {1.0f / 6, 1, 1, 0.25f, {1, 1, 0, 0.25f}},
        {2.0f / 3, 1, 0.5f, 1, {0, 0, 0.5f, 1}},
        {0.5f, 0.5f, 1, 1, {0.5f, 1, 1, 1}},
        {0.9f, 0, 1, 1, {1, 1, 1, 1}},
        {0.9f, 1, 0, 1, {0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.h) + "," + std::to_string(c.s) + "," + std::to_string(c.v));
        p.setHSV(c.h, c.s, c.v, c.a);
        expectColor(p.currentColor(), c.rgba);
        expectColor(p.preview->color, c.rgba);
    }
    p.setColor({0.2f, 0.4f, 0.8f, 0.6f});
    expectColor(p.currentColor(), {0.2f, 0.4f, 0.8f, 0.6f});
    // Blue is highest at 0.8 and the spread is 0.8 - 0.2 = 0.6, so the hue is (4 + (0.2 - 0.4) /
    // 0.6) / 6 = 0.6111.
    EXPECT_NEAR(p.hue, 0.6111f, 1e-3);
}

TEST_F(Widgets, ColourPickerFollowsItsSquareStripAndSlider) {
    ColourPickerWidget& p = ui::colourPicker(canvas(), "Picker", {.size = {300, 300}});
    int changes = 0;
    p.onColorChanged.push_back([&](ColourPickerWidget&) { ++changes; });
    p.setHSV(0, 0.5f, 0.5f, 1);
    // Counts from here on, so that only the touches and the slider below are included.
    changes = 0;

    Rect sv = p.svArea->sceneObject().getComponent<RectTransform>()->screenRect();
    Rect hue = p.hueArea->sceneObject().getComponent<RectTransform>()->screenRect();
    press({sv.x + sv.width, sv.y + sv.height}); // top-right corner: full saturation and value
    EXPECT_NEAR(p.saturation, 1, 1e-3);
    EXPECT_NEAR(p.value, 1, 1e-3);
    moveTo({sv.x + sv.width * 0.25f, sv.y + sv.height * 0.75f});
    EXPECT_NEAR(p.saturation, 0.25f, 1e-3);
    EXPECT_NEAR(p.value, 0.75f, 1e-3);
    release({sv.x + sv.width * 0.25f, sv.y + sv.height * 0.75f});

    tap({hue.x + hue.width / 2, hue.y + hue.height / 3}); // a third up the strip
    EXPECT_NEAR(p.hue, 1.0f / 3, 1e-3);
    // The square now shows the new hue: its top-right pixel is pure green.
    Color corner = p.svArea->texture->getPixel(p.svArea->texture->width() - 1,
                                               p.svArea->texture->height() - 1);
    EXPECT_LT(corner.r, 0.05f);
    EXPECT_GT(corner.g, 0.95f);

    p.alphaSlider->setValue(0.5f); // the player moved the alpha slider
    step();
    EXPECT_NEAR(p.currentColor().a, 0.5f, 1e-4);
    // One each for the press, the drag, the tap on the strip and the slider. Lifting the finger
    // where it already was adds none.
    EXPECT_EQ(changes, 4);
}
