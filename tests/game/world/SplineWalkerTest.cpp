// The walker's three modes, the self-switch-off of Loop with isStop, and facing the path.
#include "game/world/SplineWalker.h"

#include "engine/core/Runtime.h"
#include "game/world/BezierSpline.h"

#include <gtest/gtest.h>

using namespace engine;
using game::BezierSpline;
using game::SplineWalker;
using game::SplineWalkerMode;

namespace {

constexpr float kDt = 1.0f / 60;

// A straight path 0..12 along +x; duration 1 s, so progress grows by 1/60 a frame.
struct Walk : ::testing::Test {
    Runtime rt;
    BezierSpline* path = nullptr;
    SplineWalker* walker = nullptr;
    SceneObject* bird = nullptr;
    Walk() {
        SceneObject& p = rt.createObject("Path");
        path = &p.addComponent<BezierSpline>();
        // Evenly spaced control points make the curve linear in its parameter, so x is simply 12 *
        // progress and the cases can work out positions by hand.
        path->points = {{0, 5, 0}, {4, 5, 0}, {8, 5, 0}, {12, 5, 0}};
        bird = &rt.createObject("Bird");
        walker = &bird->addComponent<SplineWalker>();
        walker->spline = path;
        walker->duration = 1;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.step(kDt);
    }
};

TEST_F(Walk, OnceStopsAtTheEnd) {
    walker->mode = SplineWalkerMode::Once;
    frames(30);
    EXPECT_NEAR(walker->progress, 0.5f, 1e-4f);
    EXPECT_NEAR(bird->transform().position().x, 6, 1e-3f);
    // Ninety frames in all would give 1.5, so progress has to be held at exactly 1. Unlike Loop
    // with isStop, the walker stays enabled at the end.
    frames(60);
    EXPECT_EQ(walker->progress, 1);
    EXPECT_TRUE(walker->goingForward);
    EXPECT_TRUE(walker->enabled());
    EXPECT_NEAR(bird->transform().position().x, 12, 1e-4f);
}

TEST_F(Walk, LoopStartsAgainAndWithIsStopSwitchesOffAfterEachPass) {
    walker->mode = SplineWalkerMode::Loop;
    frames(90);
    EXPECT_NEAR(walker->progress, 0.5f, 1e-3f) << "one and a half passes";
    EXPECT_TRUE(walker->enabled());

    walker->progress = 0;
    walker->isStop = true;
    int framesToOff = 0;
    // The limit of 200 frames keeps a walker that never switches off from hanging the test; the
    // count check then fails instead.
    while (walker->enabled() && framesToOff < 200) {
        frames(1);
        ++framesToOff;
    }
    // Sixty steps bring progress to about 1 without passing it. The next makes 61/60, which wraps
    // to 1/60 rather than to zero, so the bird rests at x = 0.2.
    EXPECT_EQ(framesToOff, 61) << "the step past 1 ends the pass";
    EXPECT_NEAR(walker->progress, kDt, 1e-4f) << "the left-over of the wrap";
    EXPECT_NEAR(bird->transform().position().x, 12 * walker->progress, 1e-3f)
        << "the last step still moved the bird";
    const float x = bird->transform().position().x;
    frames(10);
    EXPECT_EQ(bird->transform().position().x, x) << "switched off";
}

TEST_F(Walk, PingPongRunsThereAndBackFlippingAtEachEnd) {
    walker->mode = SplineWalkerMode::PingPong;
    struct Seen {
        int frame;
        float progress;
        bool forward;
    };
    // A full round trip takes 120 frames. Frame 75 is 60 out and 15 back, giving 0.75; frame 210
    // is one round trip, 60 out and 30 back, giving 0.5 on the way back.
    const Seen seen[] = {{30, 0.5f, true},   {60, 1.0f, true},   {75, 0.75f, false},
                         {120, 0.0f, false}, {135, 0.25f, true}, {210, 0.5f, false}};
    int at = 0;
    float lowest = 1, highest = 0;
    for (const Seen& s : seen) {
        // The counter carries on from one entry to the next, so the frame numbers are totals and
        // must rise. Stepping singly lets the bounds below catch an overshoot in any frame.
        for (; at < s.frame; ++at) {
            frames(1);
            lowest = std::min(lowest, walker->progress);
            highest = std::max(highest, walker->progress);
        }
        SCOPED_TRACE(s.frame);
        // The tolerance is far below one step of 1/60, so a frame lost at a turn would show.
        EXPECT_NEAR(walker->progress, s.progress, 2e-3f);
        // Right at an end the flip may fall either side of the frame.
        if (s.progress > 0.01f && s.progress < 0.99f) {
            EXPECT_EQ(walker->goingForward, s.forward);
        }
    }
    EXPECT_GE(lowest, 0);
    EXPECT_LE(highest, 1);
}

TEST_F(Walk, LookForwardFacesAlongThePath) {
    path->points = {{0, 0, 0}, {0, 0, 4}, {4, 0, 8}, {8, 0, 8}}; // +z turning to +x
    walker->lookForward = true;
    // A frame now adds only 1/600, so after the first one the bird is still practically at the
    // start, where the path runs along +z.
    walker->duration = 10;
    frames(1);
    EXPECT_GT(bird->transform().forward().z, 0.99f);
    // The next step carries progress past 1. The mode is left at its default, which must keep the
    // bird at the end: a wrap to the start would turn it back to +z.
    walker->progress = 0.999f;
    frames(1);
    EXPECT_GT(bird->transform().forward().x, 0.99f);
}

} // namespace
