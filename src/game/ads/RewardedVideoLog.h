// The log line of a rewarded-video event. The ad buttons and the phone's battery both hear
// every event and both note it in the log; the first handler to hear an event writes the
// line, so each event is in the log once however many handlers hear it.
#pragma once

#include "adsplugin/AdsPlugin.h"

#include <string>

namespace game {

struct RewardedVideoLog {
    /// Writes "handler onRewardedVideoEvent---NAME  rewarded: MSG" unless this event of
    /// `ad` was written already.
    static void write(const adsplugin::AdsPlugin& ad, const std::string& eventName,
                      const std::string& msg);

    /// The number of the event last written (0: none in this run).
    static inline unsigned long lastWritten = 0;
};

} // namespace game
