#include "UiFixture.h"

#include "engine/ui/ScreenRects.h"

#include <cmath>

using namespace engine;

namespace {
struct Layout : UiFixture {
    RectTransform* corner = nullptr;  // bottom-right button
    RectTransform* frame = nullptr;   // stretched with a 20 unit margin
    RectTransform* topLeft = nullptr; // inside the frame, pivot at its top-left corner
    Layout() {
        corner = ui::panel(canvas(), "Corner",
                           {.anchor = {1, 0}, .position = {-100, 60}, .size = {160, 80}})
                     .getComponent<RectTransform>();
        SceneObject& f = ui::panel(canvas(), "Frame", {.stretch = true});
        frame = f.getComponent<RectTransform>();
        frame->sizeDelta = {-40, -40};
        topLeft =
            ui::panel(f, "TopLeft",
                      {.anchor = {0, 1}, .position = {10, -10}, .size = {100, 50}, .pivot = {0, 1}})
                .getComponent<RectTransform>();
    }
};
} // namespace

TEST_F(Layout, AnchorsPivotsAndStretchAtTheReferenceSize) {
    expectRect(corner->screenRect(), {1100, 20, 160, 80});
    expectRect(frame->screenRect(), {20, 20, 1240, 680});
    expectRect(topLeft->screenRect(), {30, 640, 100, 50});
    expectRect(topLeft->rect(), {0, -50, 100, 50});
}

TEST_F(Layout, CanvasScalesWithTheScreenAndKeepsAnchoredEdges) {
    struct Case {
        int w, h;
        float match, scale;
    };
    const Case cases[] = {
        {2560, 1440, 0.5f, 2.0f},
        {640, 720, 0.0f, 0.5f},                          // follows the width
        {640, 720, 1.0f, 1.0f},                          // follows the height
        {1280, 1024, 0.5f, std::sqrt(1024.0f / 720.0f)}, // halfway in log space
    };
    auto& c = *canvas().getComponent<Canvas>();
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h));
        Screen::setSize(k.w, k.h);
        c.matchWidthOrHeight = k.match;
        const float s = k.scale;
        EXPECT_NEAR(c.currentScale(), s, 1e-4);
        // The corner button stays the same number of scaled units from the bottom-right.
        expectRect(corner->screenRect(), {k.w - 180 * s, 20 * s, 160 * s, 80 * s}, 0.05f);
        // The stretched frame follows the whole screen.
        expectRect(frame->screenRect(), {20 * s, 20 * s, k.w - 40 * s, k.h - 40 * s}, 0.05f);
        expectRect(topLeft->screenRect(), {30 * s, k.h - 80 * s, 100 * s, 50 * s}, 0.05f);
    }
}

TEST_F(Layout, ObjectScaleAndTurnApplyAroundThePivot) {
    // Scaling the frame doubles its child about the frame's centre (640, 360).
    frame->transform().setLocalScale({2, 2, 1});
    expectRect(topLeft->screenRect(), {-580, 920, 200, 100});

    frame->transform().setLocalScale({1, 1, 1});
    corner->transform().setLocalEulerAngles({0, 0, 90});
    // Turned a quarter about its centre (1180, 60): 80 wide, 160 high.
    expectRect(corner->screenRect(), {1140, -20, 80, 160}, 0.05f);
    EXPECT_TRUE(ScreenRects::containsScreenPoint(*corner, {1180, 130}, nullptr));
    EXPECT_FALSE(ScreenRects::containsScreenPoint(*corner, {1250, 60}, nullptr));
}

TEST_F(Layout, AnchoredPositionIsAPlainFieldThatMovesTheRect) {
    auto* field = corner->sceneObject().getComponent<RectTransform>();
    FieldList fl;
    field->describe(fl);
    ASSERT_NE(fl.find("anchoredPosition"), nullptr);
    corner->anchoredPosition = {-300, 60};
    expectRect(corner->screenRect(), {900, 20, 160, 80});
}
