// A bird's day: ten seconds of flight ending in a glide and a landing, five seconds at the
// perch, then off again; and the exact progress boundaries of the glide and the landing.
#include "game/world/BirdsAnims.h"

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "game/world/BezierSpline.h"
#include "game/world/SplineWalker.h"

#include <gtest/gtest.h>

using namespace engine;
using game::BezierSpline;
using game::BirdsAnims;
using game::SplineWalker;
using game::SplineWalkerMode;

namespace {

// Steps a bird along a closed path at 60 frames a second and reads its state from the animator's
// flags. SplineWalker moves the bird and advances progress; BirdsAnims turns that progress into
// flags and, once the walker is switched off, rests the bird and times the next start. One test
// follows a whole cycle by elapsed time, the other sets progress by hand to probe the exact
// limits.
constexpr float kDt = 1.0f / 60;

struct Bird : ::testing::Test {
    Runtime rt;
    SceneObject* bird = nullptr;
    SplineWalker* walker = nullptr;
    BirdsAnims* anims = nullptr;
    Animator* animator = nullptr;
    const Vector3 perch{2, 8, 3};

    Bird() {
        SceneObject& path = rt.createObject("Path");
        auto& spline = path.addComponent<BezierSpline>();
        // The first and last points are both the perch, so a pass ends where it began.
        spline.points = {{2, 8, 3}, {10, 14, 3}, {-6, 14, 20}, {2, 8, 3}};
        // The batch lives until the constructor ends, so it spans all the wiring of the walker and
        // the animations below.
        Runtime::ActivationBatch batch(rt);
        bird = &rt.createObject("Bird");
        bird->transform().setPosition(perch);
        bird->transform().setEulerAngles({0, 30, 0});
        animator = &bird->addComponent<Animator>();
        walker = &bird->addComponent<SplineWalker>();
        walker->spline = &spline;
        walker->duration = 10;
        walker->mode = SplineWalkerMode::Loop;
        walker->isStop = true;
        walker->lookForward = true;
        anims = &bird->addComponent<BirdsAnims>();
        anims->splineWalker = walker;
        anims->againFlyingTime = 5;
    }
    void seconds(float s) {
        // Adding a half rounds to the nearest frame, so a division that lands just under a whole
        // number loses none: 0.25 s is 15 frames and kDt is one.
        for (int i = 0, n = static_cast<int>(s / kDt + 0.5f); i < n; ++i)
            rt.step(kDt);
    }
    // The flags that are set are joined with a plus, so comparing with a single name also proves
    // the others are off; two at once would read Fly+Glide.
    std::string flags() const {
        std::string f;
        for (const char* name : {"Idle", "Fly", "TakeOff", "Glide"})
            if (animator->getBool(name))
                f += std::string(f.empty() ? "" : "+") + name;
        return f;
    }
};

TEST_F(Bird, FliesTenSecondsRestsFiveAtItsPerchAndFliesAgain) {
    EXPECT_EQ(anims->startPosition, perch);
    EXPECT_NEAR(anims->startRotation.y, 30, 1e-3f);
    seconds(5);
    EXPECT_EQ(flags(), "Fly");
    EXPECT_EQ(anims->birdAnimator.get(), animator);
    EXPECT_GT(Vector3::distance(bird->transform().position(), perch), 3) << "out on the path";
    seconds(4.3f); // progress 0.93
    EXPECT_EQ(flags(), "Glide");
    seconds(0.5f); // 0.98
    EXPECT_EQ(flags(), "TakeOff") << "landing";
    EXPECT_TRUE(walker->enabled());
    // This makes 10.05 s in all, just past the walker's duration of 10.
    seconds(0.25f);
    EXPECT_FALSE(walker->enabled()) << "the pass ended about 10 s in";

    seconds(0.5f);
    EXPECT_TRUE(animator->getBool("Idle"));
    EXPECT_FALSE(animator->getBool("Fly"));
    EXPECT_FALSE(animator->getBool("Glide"));
    EXPECT_EQ(bird->transform().position(), perch);
    EXPECT_NEAR(bird->transform().eulerAngles().y, 30, 1e-3f);
    EXPECT_FLOAT_EQ(animator->speed(), 0.75f);
    // The bird has rested for about half a second by now, and the timer counts that time up.
    EXPECT_GT(anims->startFlyingAgainTimer, 0.4f);

    seconds(4.3f); // about 4.9 s at rest
    EXPECT_FALSE(walker->enabled());
    // This takes the rest from about 4.9 s to 5.2 s, past againFlyingTime.
    seconds(0.3f);
    EXPECT_TRUE(walker->enabled()) << "back in flight 5 s later";
    EXPECT_EQ(flags(), "Fly");
    EXPECT_EQ(anims->startFlyingAgainTimer, 0);
    EXPECT_LT(walker->progress, 0.05f) << "from the start of the path";
    EXPECT_FLOAT_EQ(animator->speed(), 0.75f) << "not set back";
}

TEST_F(Bird, GlideAndLandingStartJustAboveTheirBoundaries) {
    // One frame adds about 1.7e-11, far less than the gap between neighbouring floats near 0.5, so
    // progress can be compared exactly below.
    walker->duration = 1e9f; // progress stays where it is put
    struct Case {
        float progress;
        const char* flags;
    };
    // Both limits are exclusive: 0.91 is still flight and 0.97 still the glide, and a
    // ten-thousandth more changes the state.
    const Case cases[] = {
        {0.5f, "Fly"},    {0.91f, "Fly"},       {0.9101f, "Glide"},
        {0.97f, "Glide"}, {0.9701f, "TakeOff"}, {0.999f, "TakeOff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        walker->progress = c.progress;
        // With every flag cleared, what is read afterwards was set by this one frame and not left
        // from the case before.
        for (const char* name : {"Idle", "Fly", "TakeOff", "Glide"})
            animator->setBool(name, false);
        seconds(kDt);
        EXPECT_EQ(walker->progress, c.progress);
        EXPECT_EQ(flags(), c.flags);
    }
}

} // namespace
