// The device's local date and time, as the phone's clock shows it. By default it reads the
// system clock in the local time zone; a run can start it at a fixed local time instead
// (the app's --clock flag), after which it advances with game time, so a scripted run sees
// the same clock texts every time.
#pragma once

#include "engine/core/Service.h"

#include <optional>
#include <string_view>

namespace engine {

struct LocalTime {
    int year = 1970;
    int month = 1; // 1 to 12
    int day = 1;   // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 4; // 0 Sunday to 6 Saturday

    bool operator==(const LocalTime&) const = default;
};

class LocalClock : public Service {
public:
    explicit LocalClock(Runtime& runtime) : runtime_(runtime) {}

    /// The current local time: the system's, or the fixed start plus the game time since.
    LocalTime now() const;
    /// From now on the clock reads `start` plus the game time that passes after this call.
    void startAt(const LocalTime& start);
    /// Back to the system clock.
    void useSystemClock() { fixed_.reset(); }
    bool isFixed() const { return fixed_.has_value(); }

    /// "YYYY-MM-DD HH:MM:SS" with a real calendar date and time; nothing otherwise.
    static std::optional<LocalTime> parse(std::string_view text);
    /// `start` moved on by whole `seconds` (any sign), with the weekday worked out.
    static LocalTime advanced(const LocalTime& start, long long seconds);

private:
    struct Fixed {
        LocalTime start;
        double gameTimeAtStart;
    };
    Runtime& runtime_;
    std::optional<Fixed> fixed_;
};

} // namespace engine
