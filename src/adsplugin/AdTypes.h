// Plain data shared by the ads plugin and its services: banner sizes and places, ad
// formats, the events a service raises, and the names those events carry.
#pragma once

#include <string>

namespace adsplugin {

/// Banner sizes in density-independent points (SmartBanner spans the screen width).
enum class BannerSize {
    Banner,
    LargeBanner,
    MediumRectangle,
    FullBanner,
    Leaderboard,
    SmartBanner
};

enum class BannerPosition {
    TopCenter,
    TopLeft,
    TopRight,
    BottomCenter,
    BottomLeft,
    BottomRight,
    Center
};

const char* toString(BannerSize size);
const char* toString(BannerPosition position);

struct BannerRequest {
    BannerSize size = BannerSize::SmartBanner;
    BannerPosition position = BannerPosition::TopCenter;
    int verticalMargin = 0; // points from the top (top places) or the bottom (bottom places)
    std::string instanceName;
};

enum class AdFormat { Banner, Interstitial, RewardedVideo };

/// One event of a service, delivered to the game on the main thread.
struct AdEvent {
    AdFormat format = AdFormat::RewardedVideo;
    std::string name;
    std::string message;
};

/// The names events carry. kEventRewarded is the earned-reward event.
inline constexpr const char* kEventRewarded = "onRewarded";
inline constexpr const char* kEventRewardedVideoLoaded = "onRewardedVideoLoaded";
inline constexpr const char* kEventRewardedVideoFailedToLoad = "onRewardedVideoFailedToLoad";
inline constexpr const char* kEventRewardedVideoStarted = "onRewardedVideoStarted";
inline constexpr const char* kEventRewardedVideoClosed = "onRewardedVideoClosed";
inline constexpr const char* kEventInterstitialLoaded = "onInterstitialLoaded";
inline constexpr const char* kEventInterstitialFailedToLoad = "onInterstitialFailedToLoad";
inline constexpr const char* kEventInterstitialOpened = "onInterstitialOpened";
inline constexpr const char* kEventInterstitialClosed = "onInterstitialClosed";

/// The message of an earned-reward event: the reward's type and amount.
inline constexpr const char* kRewardMessage = "Reward 1";
/// The message of a failed load.
inline constexpr const char* kNoFillMessage = "No fill";

} // namespace adsplugin
