// Time formats of the statistics view.
#pragma once

#include <string>

namespace game::minigame {

struct TimeUtil {
    /// "HH:MM:SS" of the hours within the day, minutes and whole seconds, after rounding to
    /// whole milliseconds (whole days are not shown).
    static std::string SecondsToHMS(float seconds);
};

} // namespace game::minigame
