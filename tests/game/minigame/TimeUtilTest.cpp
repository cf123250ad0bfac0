// The statistics' time format: two digits each, hours within the day, whole seconds.
#include "game/minigame/TimeUtil.h"

#include <gtest/gtest.h>

using game::minigame::TimeUtil;

TEST(TimeUtil, SecondsToHMS) {
    const struct {
        float seconds;
        const char* shown;
    } cases[] = {
        {0.0f, "00:00:00"},
        {59.9f, "00:00:59"},                 // seconds are cut, not rounded
        {3600 + 2 * 60 + 5.4f, "01:02:05"},  // 1 h 2 min 5.4 s
        {86400 + 3600 + 60 + 1, "01:01:01"}, // a whole day is not shown
        {59.9996f, "00:01:00"},              // rounded to milliseconds first
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeUtil::SecondsToHMS(c.seconds), c.shown) << c.seconds;
}
