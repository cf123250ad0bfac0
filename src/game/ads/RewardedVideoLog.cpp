/*
 * Compares the plugin's event number with the last one written, a class-wide value, so that
 * handlers sharing an event produce one line.
 */
#include "game/ads/RewardedVideoLog.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace game {

// Nothing to list; a new run starts with no event written.
static const engine::RegisterClassFields registered{"RewardedVideoLog", [](engine::FieldList&) {},
                                                    [] { RewardedVideoLog::lastWritten = 0; }};

void RewardedVideoLog::write(const adsplugin::AdsPlugin& ad, const std::string& eventName,
                             const std::string& msg) {
    const unsigned long event = ad.rewardedVideoEventNumber();
    // Number 0 is never taken for a repeat; 7 followed by 7 writes one line.
    if (event != 0 && event == lastWritten)
        return;
    lastWritten = event;
    engine::log::info("handler onRewardedVideoEvent---" + eventName + "  rewarded: " + msg);
}

} // namespace game
