/*
 * Turns a number of seconds into clock text with integer arithmetic.
 */
#include "game/minigame/TimeUtil.h"

#include <cmath>
#include <cstdio>

namespace game::minigame {

std::string TimeUtil::SecondsToHMS(float seconds) {
    // Rounding comes first: 59.9996 s becomes 60000 ms and shows as 00:01:00.
    const long long ms = std::llround(static_cast<double>(seconds) * 1000.0);
    const long long whole = ms / 1000;
    const long long h = (whole / 3600) % 24, m = (whole / 60) % 60, s = whole % 60;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", h, m, s);
    return buf;
}

} // namespace game::minigame
