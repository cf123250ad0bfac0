/*
 * Tracks each full-screen format with loading, ready and showing flags: a load request sets the
 * first, makeReady() trades it for the second, a show trades that for the third, and a close
 * clears it. Events are queued through raise() along the way. Calls from the plugin are logged
 * before any check, so a show that is turned down leaves a trace too.
 */
#include "adsplugin/ScriptedAdService.h"

namespace adsplugin {

void ScriptedAdService::setTesting(bool testing) {
    calls_.push_back(std::string("setTesting(") + (testing ? "true" : "false") + ")");
}

void ScriptedAdService::initialise(const std::string& bannerId, const std::string& interstitialId) {
    calls_.push_back("initialise(" + bannerId + ", " + interstitialId + ")");
}

void ScriptedAdService::showBanner(const BannerRequest& banner) {
    calls_.push_back(std::string("showBanner(") + toString(banner.size) + ", " +
                     toString(banner.position) + ", " + std::to_string(banner.verticalMargin) +
                     ", " + banner.instanceName + ")");
    // A set of names, so showing a banner again to move it leaves one entry.
    banners_.insert(banner.instanceName);
}

void ScriptedAdService::removeBanner(const std::string& instanceName) {
    calls_.push_back("removeBanner(" + instanceName + ")");
    banners_.erase(instanceName);
}

void ScriptedAdService::loadInterstitial(const std::string& unitId) {
    calls_.push_back("loadInterstitial(" + unitId + ")");
    // A ready ad is kept and no new load starts, so a following failLoads() has nothing to fail
    // for this format.
    if (!interstitialReady_)
        interstitialLoading_ = true;
}

void ScriptedAdService::showInterstitial() {
    calls_.push_back("showInterstitial()");
    if (!interstitialReady_)
        return;
    // Showing uses up the ready ad: a second show raises nothing until makeReady() has run again.
    interstitialReady_ = false;
    interstitialShowing_ = true;
    raise(AdFormat::Interstitial, kEventInterstitialOpened);
}

void ScriptedAdService::loadRewardedVideo(const std::string& unitId) {
    calls_.push_back("loadRewardedVideo(" + unitId + ")");
    // Noted even if a video is already ready, so this is the unit last asked for.
    rewardedUnit_ = unitId;
    if (!rewardedReady_)
        rewardedLoading_ = true;
}

void ScriptedAdService::showRewardedVideo() {
    calls_.push_back("showRewardedVideo()");
    if (!rewardedReady_)
        return;
    rewardedReady_ = false;
    rewardedShowing_ = true;
    raise(AdFormat::RewardedVideo, kEventRewardedVideoStarted);
}

bool ScriptedAdService::makeReady() {
    makeReady(AdFormat::Interstitial);
    makeReady(AdFormat::RewardedVideo);
    return true;
}

void ScriptedAdService::makeReady(AdFormat format) {
    // A format that is already ready is passed over, so two calls in a row raise one loaded event.
    if (format == AdFormat::Interstitial && !interstitialReady_) {
        interstitialLoading_ = false;
        interstitialReady_ = true;
        raise(AdFormat::Interstitial, kEventInterstitialLoaded);
    } else if (format == AdFormat::RewardedVideo && !rewardedReady_) {
        rewardedLoading_ = false;
        rewardedReady_ = true;
        raise(AdFormat::RewardedVideo, kEventRewardedVideoLoaded);
    }
}

bool ScriptedAdService::failLoads() {
    // Clearing the flag makes a repeated call raise nothing. The result is true even with no load
    // in flight: it tells that the service can do the command, not that a load failed.
    if (interstitialLoading_) {
        interstitialLoading_ = false;
        raise(AdFormat::Interstitial, kEventInterstitialFailedToLoad, kNoFillMessage);
    }
    if (rewardedLoading_) {
        rewardedLoading_ = false;
        raise(AdFormat::RewardedVideo, kEventRewardedVideoFailedToLoad, kNoFillMessage);
    }
    return true;
}

bool ScriptedAdService::raiseReward(const std::string& message) {
    raise(AdFormat::RewardedVideo, kEventRewarded, message);
    return true;
}

bool ScriptedAdService::closeAd() {
    // With both formats showing, the first call closes the interstitial and a second one the
    // video.
    if (interstitialShowing_)
        closeInterstitial();
    else
        raiseClosed();
    return true;
}

void ScriptedAdService::raiseClosed() {
    rewardedShowing_ = false;
    raise(AdFormat::RewardedVideo, kEventRewardedVideoClosed);
}

void ScriptedAdService::closeInterstitial() {
    interstitialShowing_ = false;
    raise(AdFormat::Interstitial, kEventInterstitialClosed);
}

void ScriptedAdService::finishRewardedVideo() {
    // A handler that settles matters on the closed event has already heard of the reward by then.
    raiseReward();
    raiseClosed();
}

void ScriptedAdService::raiseEvent(AdFormat format, const std::string& name,
                                   const std::string& message) {
    // Leaves the flags alone: a loaded event raised this way makes no ad ready.
    raise(format, name, message);
}

} // namespace adsplugin
