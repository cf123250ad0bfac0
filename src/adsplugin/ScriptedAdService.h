// The scripted ad service, for tests and scripted runs: nothing happens on its own. It
// records every call it receives, and a test (or the script driver's "ads ready|fail|reward"
// commands) says when ads are ready, when loads fail and when events arrive. Events are
// queued and reach the game's handlers at the plugin's next update (the next frame).
// Unlike a real service it never blocks a show because another ad is still open: nobody
// closes ads in a test unless the test says so.
#pragma once

#include "adsplugin/AdService.h"

#include <set>
#include <string>
#include <vector>

namespace adsplugin {

class ScriptedAdService : public AdService {
public:
    void setTesting(bool testing) override;
    void initialise(const std::string& bannerId, const std::string& interstitialId) override;
    void showBanner(const BannerRequest& banner) override;
    void removeBanner(const std::string& instanceName) override;
    void loadInterstitial(const std::string& unitId) override;
    bool isInterstitialReady() const override { return interstitialReady_; }
    void showInterstitial() override;
    void loadRewardedVideo(const std::string& unitId) override;
    bool isRewardedVideoReady() const override { return rewardedReady_; }
    void showRewardedVideo() override;

    // --- driven by tests and the script driver --------------------------------------------
    /// Both formats become ready, loaded or not ("the network delivered"), with their
    /// loaded events.
    bool makeReady() override;
    void makeReady(AdFormat format);
    /// The loads in flight fail, with their failed events; nothing becomes ready.
    bool failLoads() override;
    /// The earned-reward event (whether a video is shown or not).
    bool raiseReward() override { return raiseReward(kRewardMessage); }
    bool raiseReward(const std::string& message);
    /// The shown ad closes: the interstitial if one is open, else the rewarded video.
    bool closeAd() override;
    /// The shown rewarded video closes.
    void raiseClosed();
    /// The shown interstitial closes.
    void closeInterstitial();
    /// A rewarded video watched to its end: the reward, then the close.
    void finishRewardedVideo();
    void raiseEvent(AdFormat format, const std::string& name, const std::string& message = {});

    // --- what the plugin asked for ---------------------------------------------------------
    const std::vector<std::string>& calls() const { return calls_; }
    bool interstitialLoading() const { return interstitialLoading_; }
    bool rewardedLoading() const { return rewardedLoading_; }
    const std::string& rewardedUnitId() const { return rewardedUnit_; }
    bool rewardedShowing() const { return rewardedShowing_; }
    bool interstitialShowing() const { return interstitialShowing_; }
    bool bannerShown(const std::string& instanceName) const {
        return banners_.count(instanceName) != 0;
    }

private:
    std::vector<std::string> calls_;
    std::set<std::string> banners_;
    bool interstitialLoading_ = false;
    bool interstitialReady_ = false;
    bool interstitialShowing_ = false;
    bool rewardedLoading_ = false;
    bool rewardedReady_ = false;
    bool rewardedShowing_ = false;
    std::string rewardedUnit_;
};

} // namespace adsplugin
