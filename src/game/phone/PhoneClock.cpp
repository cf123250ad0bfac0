/*
 * Writes a local time as two short texts for the phone's screen, each cut from a longer one.
 */
#include "game/phone/PhoneClock.h"

#include <array>
#include <cstdio>

namespace game::phoneclock {

std::string dayOfWeekText(const engine::LocalTime& t) {
    static const std::array<const char*, 7> kDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                     "Thursday", "Friday", "Saturday"};
    // Days count from Sunday as 0: weekday 3 picks "Wednesday" and gives "Wed".
    return std::string(kDays[static_cast<std::size_t>(t.weekday % 7)]).substr(0, 3);
}

std::string timeOfDayText(const engine::LocalTime& t) {
    char full[16];
    std::snprintf(full, sizeof full, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return std::string(full).substr(0, 5);
}

} // namespace game::phoneclock
