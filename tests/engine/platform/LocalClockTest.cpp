// The local clock: the text form of --clock, calendar arithmetic and weekdays, and a fixed
// start that runs on with game time.
#include "engine/platform/LocalClock.h"

#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

using engine::LocalClock;
using engine::LocalTime;

TEST(LocalClockTest, ParsesOnlyRealDatesAndTimes) {
    auto t = LocalClock::parse("2024-02-29 09:41:07");
    ASSERT_TRUE(t);
    // The last field is the weekday counted from Sunday as 0, so Thursday is 4.
    EXPECT_EQ(*t, (LocalTime{2024, 2, 29, 9, 41, 7, 4})) << "a Thursday";
    // Each text breaks one rule: a day, month, hour, minute or second out of range, a missing
    // leading zero, a wrong separator, missing seconds, a letter in the year, or no text at all.
    for (const char* bad :
         {"2023-02-29 09:41:07", "2024-13-01 00:00:00", "2024-04-31 00:00:00",
          "2024-01-01 24:00:00", "2024-01-01 12:60:00", "2024-01-01 12:00:60", "2024-1-01 12:00:00",
          "2024-01-01T12:00:00", "2024-01-01 12:00", "20x4-01-01 12:00:00", ""})
        EXPECT_FALSE(LocalClock::parse(bad)) << bad;
}

TEST(LocalClockTest, MovesAcrossDaysMonthsAndYearsWithTheirWeekdays) {
    struct Case {
        const char* start;
        long long seconds;
        LocalTime expected;
    };
    // The weekday has to follow the date in both directions: one second before Thursday 1970-01-01
    // is Wednesday, 3. The last row adds nothing and checks the weekday of a date before 1970.
    const Case cases[] = {
        {"2026-12-23 23:59:30", 30, {2026, 12, 24, 0, 0, 0, 4}},
        {"2026-12-31 23:00:00", 3600, {2027, 1, 1, 0, 0, 0, 5}},
        {"2024-02-28 12:00:00", 86400, {2024, 2, 29, 12, 0, 0, 4}},
        {"2100-02-28 12:00:00", 86400, {2100, 3, 1, 12, 0, 0, 1}}, // not a leap year
        {"1970-01-01 00:00:00", -1, {1969, 12, 31, 23, 59, 59, 3}},
        {"1969-12-21 10:00:00", 0, {1969, 12, 21, 10, 0, 0, 0}},
    };
    // The parse result is dereferenced unchecked, so a start text in the table must be valid.
    for (const Case& c : cases)
        EXPECT_EQ(LocalClock::advanced(*LocalClock::parse(c.start), c.seconds), c.expected)
            << c.start << " + " << c.seconds;
}

TEST(LocalClockTest, AFixedStartRunsOnWithGameTime) {
    engine::Runtime rt;
    auto& clock = rt.service<LocalClock>();
    EXPECT_FALSE(clock.isFixed());
    rt.step(10); // time before the start does not count
    clock.startAt(*LocalClock::parse("2026-12-24 09:41:00"));
    EXPECT_EQ(clock.now().minute, 41);
    // Sixty steps of one second carry 09:41:00 to 09:42:00.
    for (int i = 0; i < 60; ++i)
        rt.step(1.0f);
    EXPECT_EQ(clock.now(), (LocalTime{2026, 12, 24, 9, 42, 0, 4}));
    clock.useSystemClock();
    EXPECT_FALSE(clock.isFixed());
}
