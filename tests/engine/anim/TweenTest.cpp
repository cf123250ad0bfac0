/*
 * Runs tweens on a hand-stepped Runtime and checks where they leave their target and which
 * callbacks they run. Each test builds its own Runtime, starts tweens through Tweener on a
 * transform or component of it, then steps fixed frames and reads the target back. Values change
 * inside rt.step, or at once when a kill asks for completion, so expected positions follow from
 * the frame count. The later tests turn to the TweenService behind the helpers: the records it
 * pools, old handles to them, and callbacks that start or end tweens while it is working.
 */
#include "engine/anim/Tweener.h"
#include "engine/core/Runtime.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {
// Durations below are picked to be whole numbers of these frames: 0.1 s is 6 steps, 0.25 s is 15,
// 1 s is 60.
constexpr float kFrame = 1.0f / 60;

// Stand-ins shaped like the engine's renderers and rect transforms (field style and
// accessor style), so these tests need only the animation library.
class Tinted : public Component {
    VQ_COMPONENT(Tinted)
public:
    Color color = Color::white();
};
class Panel : public Component {
    VQ_COMPONENT(Panel)
public:
    Vector2 anchoredPosition() const { return pos_; }
    void setAnchoredPosition(Vector2 p) {
        pos_ = p;
        seen.push_back(p.y);
    }
    // Keeps y from every setter call, so a test can judge the values on the way and not just the
    // last one.
    std::vector<float> seen;

private:
    // 650 units above the -124 that the snapping test moves to. Spread evenly over its 60 frames
    // that is 10.83 a frame, so whole values there come from the snapping.
    Vector2 pos_{0, 526};
};

void steps(Runtime& rt, int n) {
    for (int i = 0; i < n; ++i)
        rt.step(kFrame);
}
} // namespace

// The game's own targets fit the tween helpers as they are.
static_assert(ColorTweenTarget<SpriteRenderer>);
static_assert(ColorTweenTarget<Graphic>);
// Checked while compiling, because the tests below run on Tinted and Panel only. A change that
// stops one of these real types fitting breaks the build here.
static_assert(AnchoredTweenTarget<RectTransform>);

TEST(Tween, EndsExactlyOnTheTargetAndRunsBothCallbacksOnce) {
    // OutBack runs past its target before coming back, so reaching the target value is not by
    // itself a sign that the tween has ended.
    for (Ease ease :
         {Ease::Linear, Ease::OutQuad, Ease::InOutSine, Ease::OutBack, Ease::InOutCubic}) {
        Runtime rt;
        SceneObject& car = rt.createObject("Car");
        car.transform().setPosition({-1.3f, 2, 0});
        int started = 0, completed = 0;
        float xAtStart = 0;
        Tweener::moveX(car.transform(), 1.7f, 0.5f)
            .setEase(ease)
            .onStart([&] {
                ++started;
                xAtStart = car.transform().position().x;
            })
            .onComplete([&] { ++completed; });

        rt.step(kFrame);
        EXPECT_EQ(started, 1);
        EXPECT_FLOAT_EQ(xAtStart, -1.3f); // called before the first move
        // 29 frames in all, 0.483 s of 0.5 s: one frame short of the end.
        steps(rt, 28);
        EXPECT_EQ(completed, 0);
        EXPECT_NE(car.transform().position().x, 1.7f);
        steps(rt, 1); // 30 frames = 0.5 s
        EXPECT_EQ(completed, 1);
        // Adding the distance to the start, -1.3f + 3, may round to a neighbour of 1.7f.
        // EXPECT_FLOAT_EQ would accept that neighbour; EXPECT_EQ does not.
        EXPECT_EQ(car.transform().position().x, 1.7f); // exact: lanes are compared with ==
        EXPECT_EQ(car.transform().position().y, 2);
        steps(rt, 10);
        EXPECT_EQ(started, 1);
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(rt.service<TweenService>().activeCount(), 0u);
    }
}

TEST(Tween, WaitsForItsDelayAndFollowsScaledTime) {
    Runtime rt;
    SceneObject& o = rt.createObject("O");
    bool started = false;
    Tweener::moveX(o.transform(), 10, 1).setEase(Ease::Linear).setDelay(0.5f).onStart([&] {
        started = true;
    });
    steps(rt, 29);
    EXPECT_FALSE(started);
    EXPECT_EQ(o.transform().position().x, 0);
    // The 30th frame uses up the 0.5 s delay exactly. The tween starts here with no time left
    // over, so x is still about 0.
    steps(rt, 1);
    EXPECT_TRUE(started);

    rt.time().timeScale = 0; // a frozen game freezes its tweens
    steps(rt, 30);
    EXPECT_NEAR(o.transform().position().x, 0, 1e-4f);
    rt.time().timeScale = 1;
    // Half of the 1 s move from 0 to 10 gives 5. Had the 30 frozen frames counted, the car would
    // already be at 10.
    steps(rt, 30);
    EXPECT_NEAR(o.transform().position().x, 5, 1e-3f);
}

TEST(Tween, KilledOrOrphanedTweensRunNoCallbacks) {
    Runtime rt;
    SceneObject& car = rt.createObject("Car");
    SceneObject& obstacle = rt.createObject("Obstacle");
    auto& sprite = obstacle.addComponent<Tinted>();
    std::vector<std::string> calls;
    // `what` is captured by value because the parameter is gone once record returns; `calls` is
    // shared by reference, so all callbacks append to one list in the order they run.
    auto record = [&](std::string what) { return [&calls, what] { calls.push_back(what); }; };

    // Killed before it started and after it started: neither callback runs, the value stays.
    Tweener::moveX(car.transform(), 5, 1)
        .setDelay(0.2f)
        .onStart(record("a start"))
        .onComplete(record("a end"));
    Tween b = Tweener::moveX(car.transform(), 5, 1)
                  .onStart(record("b start"))
                  .onComplete(record("b end"));
    // Kill finds tweens by the address of their target. The one still waiting for its delay counts
    // too, hence 2.
    EXPECT_EQ(Tweener::kill(&car.transform()), 0 + 2);
    EXPECT_FALSE(b.isActive());
    // 1.5 s, longer than the 1.2 s the delayed tween needed, so a survivor would have moved the
    // car and recorded its end.
    steps(rt, 90);
    EXPECT_EQ(car.transform().position().x, 0);

    Tweener::moveX(car.transform(), 5, 1).onComplete(record("c end"));
    steps(rt, 10);
    float x = car.transform().position().x;
    Tweener::kill(&car.transform());
    steps(rt, 90);
    EXPECT_EQ(car.transform().position().x, x);

    // The obstacle is destroyed while its fade runs: the tween ends quietly.
    Tweener::color(sprite, Color(1, 0, 0, 0), 0.3f)
        .onStart(record("hit"))
        .onComplete(record("fade end"));
    // One frame lets the fade start and record "hit" before its target goes.
    rt.step(kFrame);
    rt.destroy(obstacle);
    steps(rt, 30);
    EXPECT_EQ(calls, std::vector<std::string>{"hit"});
    EXPECT_EQ(rt.service<TweenService>().activeCount(), 0u);

    // Only the renderer goes, the object stays: the tween must not write into it.
    SceneObject& other = rt.createObject("Other");
    auto& doomed = other.addComponent<Tinted>();
    Tweener::color(doomed, Color::black(), 0.3f).onComplete(record("doomed end"));
    rt.step(kFrame);
    rt.destroy(doomed);
    steps(rt, 30);
    EXPECT_EQ(calls, std::vector<std::string>{"hit"});

    // Killing with completion jumps to the end and runs the completion callback only.
    Tweener::moveX(car.transform(), 7, 1).onStart(record("d start")).onComplete(record("d end"));
    // No step has run since the tween was made, so it has not started yet. The jump to 7 and the
    // callback both happen inside this call.
    Tweener::kill(&car.transform(), true);
    EXPECT_EQ(car.transform().position().x, 7);
    EXPECT_EQ(calls.back(), "d end");
}

TEST(Tween, RotatesTheShortestWay) {
    Runtime rt;
    SceneObject& car = rt.createObject("Car");
    car.transform().setEulerAngles({0, 0, 350});
    Tweener::rotate(car.transform(), {0, 0, 10}, 1).setEase(Ease::Linear);
    std::vector<float> z;
    for (int i = 0; i < 60; ++i) {
        rt.step(kFrame);
        float a = car.transform().eulerAngles().z;
        // Maps 350 to -10, so the path reads as -10 up to 10. Raw angles would drop from about 359
        // to 0 on the way and fail the rising check below.
        z.push_back(a > 180 ? a - 360 : a);
    }
    // 350 -> 10 goes up through 0 (+20 degrees), never down through 180.
    for (std::size_t i = 1; i < z.size(); ++i)
        EXPECT_GT(z[i], z[i - 1]) << i;
    EXPECT_NEAR(z[29], 0, 0.05f);
    EXPECT_NEAR(z.back(), 10, 1e-3f);
    EXPECT_NEAR(car.transform().eulerAngles().x, 0, 1e-3f);
}

TEST(Tween, ColoursAndSnappedAnchoredPositions) {
    Runtime rt;
    SceneObject& o = rt.createObject("Score");
    auto& tint = o.addComponent<Tinted>();
    auto& panel = o.addComponent<Panel>();
    Color from = tint.color;
    Color to{0.2f, 0.4f, 0.6f, 0};
    Tweener::color(tint, to, 0.3f).setEase(Ease::Linear);
    Tweener::anchorPosY(panel, -124, 1.0f, true);
    // 9 frames are 0.15 s, half the fade: alpha goes from 1 to 0.5 and red from 1 to 0.6.
    steps(rt, 9);
    EXPECT_NEAR(tint.color.a, 0.5f, 1e-4f);
    EXPECT_NEAR(tint.color.r, (from.r + to.r) / 2, 1e-4f);
    steps(rt, 60);
    EXPECT_EQ(tint.color, to);
    // The loop below would pass on an empty list without checking anything.
    ASSERT_FALSE(panel.seen.empty());
    for (float y : panel.seen)
        EXPECT_EQ(y, std::round(y)); // whole units all the way
    EXPECT_EQ(panel.anchoredPosition().y, -124);
    EXPECT_EQ(panel.anchoredPosition().x, 0);
}

TEST(Tween, ACallbackCanStartTheNextTween) {
    // The mini-game car: each move tilts the car when it starts and straightens it at the end.
    Runtime rt;
    SceneObject& car = rt.createObject("Car");
    int tilts = 0;
    // Both callbacks hold copies of this lambda but share `tilts` by reference: the first call
    // counts 1 and tilts to 20, the second counts 2 and returns to 0.
    auto tilt = [&] {
        ++tilts;
        Tweener::rotate(car.transform(), {0, 0, tilts % 2 ? 20.0f : 0.0f}, 0.1f);
    };
    Tweener::moveX(car.transform(), 2, 0.25f).onStart(tilt).onComplete(tilt);
    // The tilt begins in the first frame and takes 6, so it is done by now, while the 15-frame
    // move is still running.
    steps(rt, 8);
    EXPECT_NEAR(car.transform().eulerAngles().z, 20, 1e-3f);
    steps(rt, 30);
    EXPECT_EQ(tilts, 2);
    EXPECT_EQ(car.transform().position().x, 2);
    // w is the cosine of half the angle, so 1 means upright. An Euler angle could read just under
    // 360 here.
    EXPECT_NEAR(car.transform().rotation().w, 1, 1e-6f);
}

TEST(Tween, RecordsAreReusedAndAnOldHandleNeverReachesTheNextTween) {
    Runtime rt;
    SceneObject& car = rt.createObject("Car");
    auto& service = rt.service<TweenService>();
    Tween first = Tweener::moveX(car.transform(), 1, 0.1f);
    steps(rt, 10);
    EXPECT_FALSE(first.isActive());
    // Lane after lane: the ended tween's record carries the next one, the pool stays put.
    const std::size_t records = service.pooledRecords();
    float lane = 1;
    for (int change = 0; change < 20; ++change) {
        // Flipping first makes every change a real move: the car stands at 1 and goes to -1, then
        // back.
        lane = -lane;
        Tweener::moveX(car.transform(), lane, 0.1f);
        steps(rt, 10);
    }
    EXPECT_EQ(service.pooledRecords(), records);
    EXPECT_EQ(car.transform().position().x, lane);

    Tween next = Tweener::moveX(car.transform(), 5, 1).setEase(Ease::Linear);
    // Each call in the chain would show if it got through: the delay would hold the car at 1
    // instead of 3 after 30 frames, and the kill would end `next` at once.
    first.setEase(Ease::InBack).setDelay(3).kill(true);
    EXPECT_TRUE(next.isActive()) << "the old handle killed the tween that took its record";
    steps(rt, 30);
    EXPECT_NEAR(car.transform().position().x, lane + (5 - lane) * 0.5f, 1e-3f)
        << "the old handle changed the new tween's ease or delay";
}

TEST(Tween, ACompletionCallbackThatEndsOtherTweensKeepsWhatItCaptured) {
    Runtime rt;
    SceneObject& car = rt.createObject("Car");
    SceneObject& other = rt.createObject("Other");
    auto probe = std::make_shared<int>(0);
    long holders = 0;
    Tweener::moveX(other.transform(), 3, 1);
    // The capture by value makes the callback a second owner of `probe`, so use_count tells
    // whether the callback's captures are still alive.
    Tweener::moveX(car.transform(), 2, 1).onComplete([probe, &holders, &other] {
        Tweener::kill(&other.transform()); // the pool takes back dead records here
        holders = probe.use_count();
    });
    rt.step(kFrame);
    // Completion runs the callback before kill returns, so `holders` is already set on the next
    // line. It counts the test's pointer and the capture; 1 would mean the capture was gone while
    // its callback still ran.
    Tweener::kill(&car.transform(), true);
    EXPECT_EQ(holders, 2) << "the running callback was cleared under itself";
    EXPECT_EQ(rt.service<TweenService>().activeCount(), 0u);
    EXPECT_EQ(probe.use_count(), 1) << "an ended tween keeps what its callbacks captured";
}
