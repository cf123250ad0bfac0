// A runtime with one 1280 x 720 canvas and helpers to tap and drag like a finger.
#pragma once

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiService.h"

#include <gtest/gtest.h>

struct UiFixture : ::testing::Test {
    engine::Runtime rt;
    engine::SceneObject* canvasObject = nullptr;

    // The screen size is static, not part of rt, so it is set before the canvas is created.
    UiFixture() {
        engine::Screen::setSize(1280, 720);
        canvasObject = &engine::ui::canvas(rt, "Canvas");
    }
    // A test may resize the screen, so the size goes back to 1280 x 720 for whichever test runs
    // next.
    ~UiFixture() override { engine::Screen::setSize(1280, 720); }

    engine::SceneObject& canvas() { return *canvasObject; }
    engine::Input& input() { return rt.service<engine::Input>(); }
    engine::UiService& ui() { return rt.service<engine::UiService>(); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            rt.step(1.0f / 60);
    }
    // Feeds the touch, then runs one frame, so a test can check the result as soon as this
    // returns. Positions are screen points with y growing upwards.
    void press(engine::Vector2 p, int finger = 0) {
        input().feedTouch(finger, engine::TouchPhase::Began, p);
        step();
    }
    void moveTo(engine::Vector2 p, int finger = 0) {
        input().feedTouch(finger, engine::TouchPhase::Moved, p);
        step();
    }
    void release(engine::Vector2 p, int finger = 0) {
        input().feedTouch(finger, engine::TouchPhase::Ended, p);
        step();
    }
    // Takes two frames, one with the finger down and one with it up, both at the same point.
    void tap(engine::Vector2 p) {
        press(p);
        release(p);
    }
    static engine::Vector2 centre(const engine::Rect& r) {
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // The component's object must have a RectTransform, as the pointer is used unchecked.
    static engine::Vector2 centreOf(engine::Component& c) {
        return centre(c.sceneObject().getComponent<engine::RectTransform>()->screenRect());
    }
};

inline void expectRect(const engine::Rect& got, const engine::Rect& want, float tol = 0.01f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.width, want.width, tol);
    EXPECT_NEAR(got.height, want.height, tol);
}
