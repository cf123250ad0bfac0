// The workshop's orbit camera: a drag turns it except from the left fifth of the screen or
// during a painting touch, the pitch stays in its limits, two fingers zoom, and the camera
// glides to its place behind the pivot.
#include "game/paint/ModelViewControls.h"

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "game/paint/TexturePainter.h"

#include <gtest/gtest.h>

using namespace engine;
using game::ModelViewControls;

namespace {

constexpr float kDt = 1.0f / 60;

struct OrbitTest : ::testing::Test {
    Runtime rt;
    ModelViewControls* orbit = nullptr;
    SceneObject* cam = nullptr;

    OrbitTest() {
        Screen::setSize(1280, 720);
        SceneObject& pivot = rt.createObject("CarCameraPivot");
        pivot.transform().setPosition({2, 1, 3});
        cam = &pivot.createChild("CarCamera");
        orbit = &pivot.addComponent<ModelViewControls>();
        orbit->targetObject = &pivot;
        orbit->camObject = cam;
        orbit->minDistance = 3;
        orbit->maxDistance = 8;
        orbit->desiredDistance = 20;
        rt.step(kDt);
    }
    Input& input() { return rt.service<Input>(); }
    /// One finger dragged by (dx, dy) pixels from `from`, one frame of `dt` a step.
    void drag(Vector2 from, Vector2 by, int steps, float dt = kDt) {
        input().feedTouch(0, TouchPhase::Began, from);
        rt.step(dt);
        for (int i = 1; i <= steps; ++i) {
            input().feedTouch(0, TouchPhase::Moved, from + by * (static_cast<float>(i) / steps));
            rt.step(dt);
        }
        input().feedTouch(0, TouchPhase::Ended, from + by);
        rt.step(dt);
        rt.step(dt);
    }
};

TEST_F(OrbitTest, ADragTurnsTheCameraOnlyWhereItMay) {
    EXPECT_FLOAT_EQ(orbit->currentDistance, 8) << "the first frame starts at the clamped distance";
    struct Case {
        const char* what;
        float startX, dx;
        bool painting;
        bool turns;
    };
    // The fifth of 1280 is 256. The drags beside the boundary stay on their side of it, so
    // a zone a few pixels wider or narrower fails one of them.
    const Case cases[] = {{"beside the car", 700, 200, false, true},
                          {"in the left fifth", 30, 200, false, false},
                          {"at the edge of the left fifth", 256, -200, false, false},
                          {"up to the edge from inside", 246, 10, false, false},
                          {"just right of it", 257, 200, false, true},
                          {"just right of it, staying there", 257, 5, false, true},
                          {"during a painting touch", 700, 200, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::TexturePainter::isUseableCameraOrbit = !c.painting;
        const float before = orbit->xDeg;
        drag({c.startX, 300}, {c.dx, 0}, 10);
        EXPECT_EQ(orbit->xDeg != before, c.turns);
    }
    game::TexturePainter::isUseableCameraOrbit = true;
}

TEST_F(OrbitTest, ASwipeAcrossTheScreenTurnsHalfATurnAtAnyFrameRate) {
    orbit->sensitivity = 3; // the workshop's value
    struct Case {
        float fps;
        int moves; // a half-second swipe at that rate
        int eventsPerFrame;
    };
    for (const Case c : {Case{60, 30, 1}, Case{10, 5, 1}, Case{10, 5, 4}}) {
        SCOPED_TRACE(testing::Message()
                     << c.fps << " fps, " << c.eventsPerFrame << " moves a frame");
        const float before = orbit->xDeg;
        const float dt = 1.0f / c.fps;
        const Vector2 from{300, 360}, by{960, 0};
        const int steps = c.moves * c.eventsPerFrame;
        input().feedTouch(0, TouchPhase::Began, from);
        rt.step(dt);
        for (int i = 1; i <= steps; ++i) {
            // A busy window hands over several mouse moves between two frames.
            input().feedTouch(0, TouchPhase::Moved, from + by * (static_cast<float>(i) / steps));
            if (i % c.eventsPerFrame == 0)
                rt.step(dt);
        }
        input().feedTouch(0, TouchPhase::Ended, from + by);
        rt.step(dt);
        EXPECT_NEAR(orbit->xDeg - before, 180.0f * 960 / 1280, 1.0f);
    }
}

TEST_F(OrbitTest, ThePitchStaysInItsLimits) {
    for (float dy : {-2000.0f, 2000.0f}) {
        drag({700, 360}, {0, dy}, 4);
        EXPECT_GE(orbit->yDeg, 0);
        EXPECT_LE(orbit->yDeg, 80);
    }
    EXPECT_FLOAT_EQ(ModelViewControls::ClampAngle(-400, -90, 90), -40);
    EXPECT_FLOAT_EQ(ModelViewControls::ClampAngle(370, 0, 80), 10);
}

TEST_F(OrbitTest, SpreadingTwoFingersZoomsInAndTheCameraGlidesToItsPlace) {
    orbit->desiredDistance = 6;
    input().feedTouch(0, TouchPhase::Began, {500, 360});
    input().feedTouch(1, TouchPhase::Began, {700, 360});
    rt.step(kDt);
    for (int i = 1; i <= 5; ++i) {
        input().feedTouch(0, TouchPhase::Moved, {500.0f - 20 * i, 360});
        input().feedTouch(1, TouchPhase::Moved, {700.0f + 20 * i, 360});
        rt.step(kDt);
    }
    EXPECT_LT(orbit->desiredDistance, 6) << "fingers spreading bring the camera closer";
    input().releaseAll();
    for (int i = 0; i < 600; ++i)
        rt.step(kDt);
    const Vector3 pivot = orbit->targetObject->transform().position();
    EXPECT_NEAR(Vector3::distance(cam->transform().position(), pivot), orbit->desiredDistance,
                0.05f);
    const Vector3 behind =
        pivot - orbit->targetObject->transform().forward() * orbit->desiredDistance;
    EXPECT_NEAR(Vector3::distance(cam->transform().position(), behind), 0, 0.05f);
}

} // namespace
