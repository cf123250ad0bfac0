// The phone's clock texts: the day as its first three English letters ("Wed") and the time
// of day as hours and minutes ("09:41").
#pragma once

#include "engine/platform/LocalClock.h"

#include <string>

namespace game::phoneclock {

std::string dayOfWeekText(const engine::LocalTime& t);
std::string timeOfDayText(const engine::LocalTime& t);

} // namespace game::phoneclock
