/*
 * Stands in for an ad network with two load slots, one per full-screen format, and a countdown. A
 * slot goes from Idle through Loading to Ready, and back to Idle when its ad is shown or its load
 * fails. The ad on screen is held apart from the slots in showing_, so the next load can run while
 * it plays. Time passes only in update(), which moves the load timers and the countdown; the
 * outcomes go out through raise(). Changes to the banners or the shown ad are followed by
 * refreshOverlay(), so the picture follows the state.
 */
#include "adsplugin/SimulatedAdService.h"

#include "adsplugin/SimulatedAdOverlay.h"
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cmath>

namespace adsplugin {

SimulatedAdService::SimulatedAdService(SimulatedAdConfig config)
    : config_(config), rng_(config.seed) {}

// Defined here because destroying the unique_ptr needs the complete SimulatedAdOverlay type, which
// the header only declares.
SimulatedAdService::~SimulatedAdService() = default;

void SimulatedAdService::showBanner(const BannerRequest& banner) {
    auto it = std::find_if(banners_.begin(), banners_.end(), [&](const BannerRequest& b) {
        return b.instanceName == banner.instanceName;
    });
    // The instance name is the key: asking again under the same name replaces the banner in place,
    // so names stay unique in the list.
    if (it != banners_.end())
        *it = banner;
    else
        banners_.push_back(banner);
    refreshOverlay();
}

void SimulatedAdService::removeBanner(const std::string& instanceName) {
    std::erase_if(banners_, [&](const BannerRequest& b) { return b.instanceName == instanceName; });
    refreshOverlay();
}

void SimulatedAdService::load(Slot& slot) {
    // A load already running, or an ad already waiting to be shown, is kept.
    if (slot.state != Slot::Idle)
        return;
    slot.state = Slot::Loading;
    // The delay is copied now, so changing it later leaves a running load alone; the failure
    // settings are read only when the timer runs out.
    slot.timer = config_.loadDelay;
}

void SimulatedAdService::loadInterstitial(const std::string&) {
    load(interstitial_);
}

void SimulatedAdService::loadRewardedVideo(const std::string&) {
    load(rewarded_);
}

void SimulatedAdService::show(Slot& slot, AdFormat format) {
    // One full-screen ad at a time, whichever format: a request made while another ad shows is
    // dropped and its slot stays Ready.
    if (slot.state != Slot::Ready || showing_)
        return;
    slot.state = Slot::Idle;
    showing_ = format;
    watchedToEnd_ = false;
    secondsLeft_ =
        format == AdFormat::RewardedVideo ? config_.rewardedSeconds : config_.interstitialSeconds;
    // Kept as the divisor for progress(), since secondsLeft_ shrinks.
    secondsTotal_ = secondsLeft_;
    raise(format, format == AdFormat::RewardedVideo ? kEventRewardedVideoStarted
                                                    : kEventInterstitialOpened);
    refreshOverlay();
}

void SimulatedAdService::showInterstitial() {
    show(interstitial_, AdFormat::Interstitial);
}

void SimulatedAdService::showRewardedVideo() {
    show(rewarded_, AdFormat::RewardedVideo);
}

void SimulatedAdService::advance(Slot& slot, AdFormat format, float dt) {
    if (slot.state != Slot::Loading)
        return;
    slot.timer -= dt;
    // With a delay of 1.5 and steps of 0.5 the timer reads 1.0, 0.5, 0, so the third update
    // finishes the load.
    if (slot.timer > 0)
        return;
    // A number is drawn only when failLoads is off and failRate is above 0, so forced failures do
    // not use up the seeded sequence.
    bool fail = config_.failLoads ||
                (config_.failRate > 0 &&
                 std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_) < config_.failRate);
    finishLoad(slot, format, fail);
}

// Does not check the slot's state; callers decide which slots may finish.
void SimulatedAdService::finishLoad(Slot& slot, AdFormat format, bool fail) {
    bool rewarded = format == AdFormat::RewardedVideo;
    if (fail) {
        slot.state = Slot::Idle;
        raise(format, rewarded ? kEventRewardedVideoFailedToLoad : kEventInterstitialFailedToLoad,
              kNoFillMessage);
    } else {
        slot.state = Slot::Ready;
        raise(format, rewarded ? kEventRewardedVideoLoaded : kEventInterstitialLoaded);
    }
}

bool SimulatedAdService::makeReady() {
    // Idle slots become Ready too, without any load having been asked for, whereas failLoads()
    // touches only slots that are Loading.
    if (interstitial_.state != Slot::Ready)
        finishLoad(interstitial_, AdFormat::Interstitial, false);
    if (rewarded_.state != Slot::Ready)
        finishLoad(rewarded_, AdFormat::RewardedVideo, false);
    return true;
}

bool SimulatedAdService::failLoads() {
    if (interstitial_.state == Slot::Loading)
        finishLoad(interstitial_, AdFormat::Interstitial, true);
    if (rewarded_.state == Slot::Loading)
        finishLoad(rewarded_, AdFormat::RewardedVideo, true);
    return true;
}

bool SimulatedAdService::raiseReward() {
    if (showing_ != AdFormat::RewardedVideo)
        return false;
    secondsLeft_ = 0; // the next update finishes the video and raises the reward
    return true;
}

bool SimulatedAdService::closeAd() {
    if (!showing_)
        return false;
    close();
    return true;
}

void SimulatedAdService::update(float dt) {
    advance(interstitial_, AdFormat::Interstitial, dt);
    advance(rewarded_, AdFormat::RewardedVideo, dt);
    if (showing_ && !watchedToEnd_) {
        secondsLeft_ = std::max(0.0f, secondsLeft_ - dt);
        if (secondsLeft_ <= 0) {
            // Set once per ad, which stops the countdown branch and keeps the reward from being
            // raised again while the ad waits to be closed.
            watchedToEnd_ = true;
            if (*showing_ == AdFormat::RewardedVideo)
                raise(AdFormat::RewardedVideo, kEventRewarded, kRewardMessage);
        }
    }
    refreshOverlay();
}

void SimulatedAdService::close() {
    if (!showing_)
        return;
    AdFormat format = *showing_;
    // Cleared before the event is raised, so code reached from raise() finds no ad showing and can
    // start another; the format is copied first for that reason.
    showing_.reset();
    raise(format,
          format == AdFormat::RewardedVideo ? kEventRewardedVideoClosed : kEventInterstitialClosed);
    refreshOverlay();
}

std::string SimulatedAdService::countdownText() const {
    if (!showing_)
        return {};
    bool rewarded = *showing_ == AdFormat::RewardedVideo;
    if (watchedToEnd_)
        return rewarded ? "Reward earned" : "Ad finished";
    // Rounded up, so 4.2 seconds left reads 5 and the last second reads 1.
    int left = static_cast<int>(std::ceil(secondsLeft_));
    return (rewarded ? "Reward in " : "Ad ends in ") + std::to_string(left);
}

engine::Rect SimulatedAdService::bannerRect(const BannerRequest& banner, int screenW, int screenH) {
    float pt = static_cast<float>(screenH) / 720.0f;
    float w = 320, h = 50;
    switch (banner.size) {
    case BannerSize::Banner:
        break;
    case BannerSize::LargeBanner:
        h = 100;
        break;
    case BannerSize::MediumRectangle:
        w = 300;
        h = 250;
        break;
    case BannerSize::FullBanner:
        w = 468;
        h = 60;
        break;
    case BannerSize::Leaderboard:
        w = 728;
        h = 90;
        break;
    case BannerSize::SmartBanner:
        // Divided by pt here and multiplied by it below, which gives the full screen width.
        w = static_cast<float>(screenW) / pt;
        break;
    }
    // On a 1920 x 1080 screen pt is 1.5, so a 320 x 50 banner becomes 480 x 75; the limit matters
    // on narrow screens, where 728 points can exceed the width.
    w = std::min(w * pt, static_cast<float>(screenW));
    h = std::min(h * pt, static_cast<float>(screenH));
    float margin = static_cast<float>(banner.verticalMargin) * pt;
    float sw = static_cast<float>(screenW), sh = static_cast<float>(screenH);
    engine::Rect r{0, 0, w, h};
    switch (banner.position) {
    case BannerPosition::TopLeft:
    case BannerPosition::BottomLeft:
        r.x = 0;
        break;
    case BannerPosition::TopRight:
    case BannerPosition::BottomRight:
        r.x = sw - w;
        break;
    default:
        r.x = (sw - w) / 2;
    }
    switch (banner.position) {
    case BannerPosition::TopCenter:
    case BannerPosition::TopLeft:
    case BannerPosition::TopRight:
        // y counts up from the bottom edge, so a top banner's margin is subtracted; a centred one
        // ignores the margin.
        r.y = sh - h - margin;
        break;
    case BannerPosition::Center:
        r.y = (sh - h) / 2;
        break;
    default:
        r.y = margin;
    }
    return r;
}

void SimulatedAdService::refreshOverlay() {
    // Without a current runtime there is nowhere to build the canvas; the state still changes, and
    // a later refresh shows it.
    if (!config_.overlays || !engine::Runtime::hasCurrent())
        return;
    if (!overlay_)
        overlay_ = std::make_unique<SimulatedAdOverlay>(*this);
    overlay_->sync();
}

void SimulatedAdService::shutdown() {
    if (overlay_)
        overlay_->shutdown();
    // Banners and the shown ad stay recorded, so a later refresh would build a new overlay from
    // them.
    overlay_.reset();
}

} // namespace adsplugin
