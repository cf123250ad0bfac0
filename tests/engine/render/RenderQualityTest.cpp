// The automatic quality level: it steps down only when frames stay over their budget for a
// few seconds, ignores hitches, steps back up when frames have room, and does not go back to
// a level it had to leave until a good while later.
#include "engine/render/RenderQuality.h"

#include <gtest/gtest.h>

namespace {

using engine::QualityGovernor;
using engine::RenderQuality;

constexpr float kBudget = 1.0f / 60;

/// Feeds `seconds` of frames, each `interval` long with `busy` of work.
RenderQuality feed(QualityGovernor& g, float seconds, float interval, float busy) {
    for (float t = 0; t < seconds; t += interval)
        g.update(interval, busy);
    return g.level();
}

TEST(QualityGovernor, StepsDownOnlyForSustainedSlowFramesAndBackUpWhenThereIsRoom) {
    QualityGovernor g(kBudget);
    EXPECT_EQ(g.level(), RenderQuality::High);
    // Slow frames for less than the hold time, broken by one good frame: no change.
    feed(g, 2.5f, 0.03f, 0.03f);
    g.update(kBudget, 0.012f);
    EXPECT_EQ(feed(g, 2.5f, 0.03f, 0.03f), RenderQuality::High);
    // Hitches (a load, a screenshot) do not count at all.
    EXPECT_EQ(feed(g, 10.0f, 0.5f, 0.5f), RenderQuality::High);
    g.update(kBudget, 0.012f);
    // Held over the budget: one level down, then the next.
    EXPECT_EQ(feed(g, 3.1f, 0.03f, 0.03f), RenderQuality::Medium);
    EXPECT_EQ(feed(g, 3.1f, 0.03f, 0.03f), RenderQuality::Low);
    EXPECT_EQ(feed(g, 10.0f, 0.03f, 0.03f), RenderQuality::Low) << "there is nothing lower";
    // With room, no step up until the retry time has passed since the last step down (the
    // ten seconds held at Low count); then one level each time frames have had room for a
    // few seconds.
    EXPECT_EQ(feed(g, 10.0f, kBudget, 0.004f), RenderQuality::Low);
    EXPECT_EQ(feed(g, 9.5f, kBudget, 0.004f), RenderQuality::Low);
    EXPECT_EQ(feed(g, 0.6f, kBudget, 0.004f), RenderQuality::Medium);
    EXPECT_EQ(feed(g, QualityGovernor::kUpAfter - 0.5f, kBudget, 0.004f), RenderQuality::Medium);
    EXPECT_EQ(feed(g, 0.6f, kBudget, 0.004f), RenderQuality::High);
    // Frames that just make the budget (vsync-bound, busy most of it) keep the level.
    g.reset();
    EXPECT_EQ(feed(g, 20.0f, kBudget, 0.014f), RenderQuality::High);
}

} // namespace
