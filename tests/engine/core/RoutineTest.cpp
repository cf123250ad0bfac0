// Routines and timers: waits on scaled time, frames and conditions; stopping with the owner.
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Its routines write to log as they pass each wait, so a test can see how far they got and in what
// order.
class Waiter : public Component {
    VQ_COMPONENT(Waiter)
public:
    std::vector<std::string> log;
    bool flag = false;

    Routine waitSeconds(float s) {
        log.push_back("begin");
        co_await WaitSeconds{s};
        log.push_back("after seconds");
    }
    Routine waitFrames() {
        co_await NextFrame{};
        log.push_back("frame 1");
        co_await NextFrame{};
        log.push_back("frame 2");
    }
    Routine waitFlag() {
        // The condition reads flag through this, so the Waiter has to exist for as long as the
        // wait is checked.
        co_await WaitUntil{[this] { return flag; }};
        log.push_back("flag");
    }
};

constexpr float kDt = 1.0f / 60;

struct RoutineTest : ::testing::Test {
    Runtime rt;
    // Must stay below rt, since members are initialised in order and this one creates its object
    // there.
    Waiter& w = rt.createObject("w").addComponent<Waiter>();
    void run(int frames) {
        for (int i = 0; i < frames; ++i)
            rt.step(kDt);
    }
};

TEST_F(RoutineTest, RunsAtOnceToFirstWaitThenResumesWhenDue) {
    w.startRoutine(w.waitSeconds(0.5f));
    EXPECT_EQ(w.log, std::vector<std::string>{"begin"});
    // 29 frames are about 0.483 s, just short of the wait.
    run(29);
    EXPECT_EQ(w.log.size(), 1u);
    run(1); // 30 frames = 0.5 s
    EXPECT_EQ(w.log.back(), "after seconds");
    EXPECT_EQ(rt.routineCount(), 0u);
}

TEST_F(RoutineTest, TimeScaleZeroHoldsWaitsAndTimersButNotFrameWaits) {
    rt.time().timeScale = 0;
    int fired = 0;
    w.startRoutine(w.waitSeconds(0.1f));
    w.startRoutine(w.waitFrames());
    w.invoke([&] { ++fired; }, 0.1f);
    // Two seconds of frames, far beyond the 0.1 s waits, yet no scaled time passes.
    run(120);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(w.log, (std::vector<std::string>{"begin", "frame 1", "frame 2"}));
    rt.time().timeScale = 1;
    // 7 frames are about 0.117 s; 6 would land right on 0.1 s, where rounding could decide.
    run(7);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(w.log.back(), "after seconds");
}

TEST_F(RoutineTest, WaitUntilAndDeactivationStopsRoutines) {
    w.startRoutine(w.waitFlag());
    run(3);
    EXPECT_TRUE(w.log.empty());
    w.sceneObject().setActive(false);
    // The routine is gone as soon as the object is deactivated, without another step.
    EXPECT_EQ(rt.routineCount(), 0u);
    // The condition now holds, so a routine that had survived would log "flag" after reactivation.
    w.flag = true;
    w.sceneObject().setActive(true);
    run(3);
    EXPECT_TRUE(w.log.empty()) << "a stopped routine never resumes";
    w.startRoutine(w.waitFlag());
    run(1);
    EXPECT_EQ(w.log, std::vector<std::string>{"flag"});
}

TEST_F(RoutineTest, DestroyedOwnerEndsRoutinesAndTimers) {
    int fired = 0;
    w.startRoutine(w.waitSeconds(0.1f));
    w.invokeRepeating([&] { ++fired; }, 0, 0.1f);
    run(1);
    rt.destroy(w.sceneObject());
    // Half a second, enough for several more firings and for the 0.1 s wait to end, had the owner
    // lived.
    run(30);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(rt.routineCount(), 0u);
}

TEST_F(RoutineTest, RepeatingTimerFiresAtOnceThenEveryPeriod) {
    // 10 s period, starting at once: fires at 0, 10, 20 s of game time.
    int fired = 0;
    w.invokeRepeating([&] { ++fired; }, 0, 10);
    run(1);
    EXPECT_EQ(fired, 1);
    // 600 frames of 1/60 s are one 10 s period, so exactly one more firing is due.
    run(60 * 10);
    EXPECT_EQ(fired, 2);
    run(60 * 10);
    EXPECT_EQ(fired, 3);
    // Another full period follows without a firing, which shows the timer is really gone.
    w.cancelInvokes();
    run(60 * 10);
    EXPECT_EQ(fired, 3);
}

} // namespace
