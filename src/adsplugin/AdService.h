// The ad service behind the plugin: one backend per file (simulated for the game, scripted
// for tests and scripted runs). The plugin forwards every operation to the installed one.
//
// A service never calls the game back: it queues events with raise(), and the plugin hands
// them to the game's handlers from its per-frame update, so a handler never runs inside a
// call the game made.
#pragma once

#include "adsplugin/AdTypes.h"

#include <string>
#include <vector>

namespace adsplugin {

class AdService {
public:
    virtual ~AdService() = default;

    virtual void setTesting(bool /*testing*/) {}
    virtual void initialise(const std::string& /*bannerId*/,
                            const std::string& /*interstitialId*/) {}

    virtual void showBanner(const BannerRequest& banner) = 0;
    virtual void removeBanner(const std::string& instanceName) = 0;

    virtual void loadInterstitial(const std::string& unitId) = 0;
    virtual bool isInterstitialReady() const = 0;
    virtual void showInterstitial() = 0;

    virtual void loadRewardedVideo(const std::string& unitId) = 0;
    virtual bool isRewardedVideoReady() const = 0;
    virtual void showRewardedVideo() = 0;

    /// Once per frame on the main thread, with unscaled seconds (ads run while the game is
    /// paused).
    virtual void update(float /*unscaledSeconds*/) {}
    /// Before the service is replaced: release anything it put on screen.
    virtual void shutdown() {}

    // --- the script driver's "ads ready|fail|reward|close" (false: not supported) ----------
    /// Both formats ready now, with their loaded events.
    virtual bool makeReady() { return false; }
    /// The loads in flight fail now.
    virtual bool failLoads() { return false; }
    /// The shown rewarded video earns its reward now.
    virtual bool raiseReward() { return false; }
    /// The shown full-screen ad closes.
    virtual bool closeAd() { return false; }

    /// The events raised since the last call, oldest first.
    std::vector<AdEvent> takeEvents();

protected:
    void raise(AdFormat format, std::string name, std::string message = {});

private:
    std::vector<AdEvent> pending_;
};

} // namespace adsplugin
