// The simulated service's timing and outcomes: ready after the load delay (in unscaled
// time), configured failures, a rewarded video watched to its end or closed early, and
// where banners go on screen.
#include "adsplugin/SimulatedAdService.h"
#include "adsplugin/AdsPlugin.h"
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace adsplugin;

namespace {

// Checks when loads finish, which events follow and where banners lie, without drawing anything. A
// test installs a configured service into AdsPlugin, steps the Runtime through a stretch of time,
// then compares the plugin's ready state and the event names gathered in `heard`. AdsPlugin is
// shared by the whole process and is reset around a test. The banner test needs none of this,
// since the rectangle comes from a static function of the request and the screen size.
class SimulatedAdServiceTest : public ::testing::Test {
protected:
    SimulatedAdServiceTest() { AdsPlugin::Instance().reset(); }
    ~SimulatedAdServiceTest() override { AdsPlugin::Instance().reset(); }

    // The config is taken by value, so switching the overlays off leaves the caller's copy alone.
    // The plugin owns the service; the returned reference is for driving it directly and must not
    // be used once the plugin has let it go.
    SimulatedAdService& install(SimulatedAdConfig config) {
        config.overlays = false; // timing and events only; the overlay has its own test
        auto owned = std::make_unique<SimulatedAdService>(config);
        SimulatedAdService& s = *owned;
        ad().useService(std::move(owned));
        ad().addRewardedVideoHandler(
            [this](const std::string& name, const std::string&) { heard.push_back(name); });
        return s;
    }
    AdsPlugin& ad() { return AdsPlugin::Instance(); }
    void run(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i)
            rt.step(1.0f / 60);
    }

    engine::Runtime rt;
    std::vector<std::string> heard;
};

TEST_F(SimulatedAdServiceTest, LoadsBecomeReadyAfterTheDelayEvenWhileThePauseHolds) {
    install({.loadDelay = 2.0f});
    rt.time().timeScale = 0; // the menu freezes the scene; ads still load
    ad().loadRewardedVideo("unit");
    ad().loadInterstitial();
    run(1.0f);
    ad().loadRewardedVideo("unit"); // asked again mid-load: the running load is kept
    // Now at 1.9 s of the 2 s delay, just short of ready; the next 0.2 s reaches 2.1 s. Had the
    // second request restarted the load, it would be due only at 3 s.
    run(0.9f);
    EXPECT_FALSE(ad().isRewardedVideoReady());
    EXPECT_FALSE(ad().isInterstitialReady());
    run(0.2f);
    EXPECT_TRUE(ad().isRewardedVideoReady());
    EXPECT_TRUE(ad().isInterstitialReady());
    // Two requests give one loaded event, and the interstitial's load adds nothing to the rewarded
    // video's handler.
    EXPECT_EQ(heard, std::vector<std::string>{kEventRewardedVideoLoaded});
}

TEST_F(SimulatedAdServiceTest, ConfiguredFailuresLeaveNothingReady) {
    struct Case {
        const char* what;
        SimulatedAdConfig config;
    };
    // Two separate ways to fail: the switch, and a failure rate of 1 with the switch left off.
    for (const Case& c : {Case{"switch", {.loadDelay = 0.5f, .failLoads = true}},
                          Case{"rate 1", {.loadDelay = 0.5f, .failRate = 1.0f}}}) {
        SCOPED_TRACE(c.what);
        // Each round installs a new service and adds the handler again, so the plugin and the list
        // start empty; otherwise the first round's events would spoil the comparison.
        AdsPlugin::Instance().reset();
        heard.clear();
        SimulatedAdService& s = install(c.config);
        ad().loadRewardedVideo("unit");
        ad().loadInterstitial();
        run(1.0f);
        EXPECT_FALSE(ad().isRewardedVideoReady());
        EXPECT_FALSE(ad().isInterstitialReady());
        EXPECT_EQ(heard, std::vector<std::string>{kEventRewardedVideoFailedToLoad});

        // After a failure the game's next load is a fresh try.
        s.setFailLoads(false);
        // The switch and the rate are both cleared, so the retry can succeed whichever of them
        // made this round fail.
        s.config().failRate = 0;
        ad().loadRewardedVideo("unit");
        run(1.0f);
        EXPECT_TRUE(ad().isRewardedVideoReady());
    }
}

TEST_F(SimulatedAdServiceTest, RewardedVideoWatchedToTheEndRewardsThenCloses) {
    SimulatedAdService& s = install({.loadDelay = 0.5f, .rewardedSeconds = 5.0f});
    ad().loadRewardedVideo("unit");
    run(1.0f);
    ad().showRewardedVideo();
    // Showing uses up the loaded video at once, before a frame has run.
    EXPECT_FALSE(ad().isRewardedVideoReady());
    run(1.0f);
    EXPECT_EQ(s.countdownText(), "Reward in 4");
    // 1.0 + 4.1 = 5.1 s, just past the 5 s needed for the reward.
    run(4.1f);
    EXPECT_TRUE(s.watchedToEnd());
    EXPECT_EQ(s.countdownText(), "Reward earned");
    // Reaching the end does not close the video; the closed event comes from this call, after the
    // reward.
    s.close();
    run(0.1f);
    std::vector<std::string> expected = {kEventRewardedVideoLoaded, kEventRewardedVideoStarted,
                                         kEventRewarded, kEventRewardedVideoClosed};
    EXPECT_EQ(heard, expected);
    EXPECT_FALSE(s.showing());
}

TEST_F(SimulatedAdServiceTest, RewardedVideoClosedEarlyOnlyCloses) {
    SimulatedAdService& s = install({.loadDelay = 0.5f, .rewardedSeconds = 5.0f});
    ad().loadRewardedVideo("unit");
    run(1.0f);
    ad().showRewardedVideo();
    // Half a second short of the reward. With the 2 s after the close the total is 6.5 s, so a
    // countdown still running would show up as an extra event.
    run(4.5f);
    s.close();
    run(2.0f); // the countdown stops with the close
    std::vector<std::string> expected = {kEventRewardedVideoLoaded, kEventRewardedVideoStarted,
                                         kEventRewardedVideoClosed};
    EXPECT_EQ(heard, expected);
}

TEST_F(SimulatedAdServiceTest, OneFullScreenAdAtATime) {
    SimulatedAdService& s = install({.loadDelay = 0.1f});
    ad().loadInterstitial();
    ad().loadRewardedVideo("unit");
    run(0.5f);
    ad().showInterstitial();
    ad().showRewardedVideo(); // behind an open interstitial: not shown, stays ready
    EXPECT_EQ(s.showing(), AdFormat::Interstitial);
    EXPECT_TRUE(ad().isRewardedVideoReady());
    s.close();
    // No frame runs between the close and this call: closing frees the screen straight away.
    ad().showRewardedVideo();
    EXPECT_EQ(s.showing(), AdFormat::RewardedVideo);
}

TEST(SimulatedAdBannerRect, PlacesBannersOnA720pScreen) {
    struct Case {
        BannerRequest banner;
        engine::Rect expected;
    };
    // Y counts up from the bottom. A 320 x 50 banner at the top centre has x = (1280 - 320) / 2 =
    // 480, and its offset of 10 moves it down to y = 720 - 50 - 10 = 660. The centred 300 x 250
    // one sits at (1280 - 300) / 2 = 490 and (720 - 250) / 2 = 235.
    const Case cases[] = {
        {{BannerSize::SmartBanner, BannerPosition::TopCenter, 0, "a"}, {0, 670, 1280, 50}},
        {{BannerSize::Banner, BannerPosition::TopCenter, 10, "a"}, {480, 660, 320, 50}},
        {{BannerSize::Banner, BannerPosition::BottomRight, 0, "a"}, {960, 0, 320, 50}},
        {{BannerSize::MediumRectangle, BannerPosition::Center, 0, "a"}, {490, 235, 300, 250}},
    };
    for (const Case& c : cases) {
        engine::Rect r = SimulatedAdService::bannerRect(c.banner, 1280, 720);
        EXPECT_EQ(r, c.expected) << toString(c.banner.size) << " " << toString(c.banner.position)
                                 << " got " << r.x << "," << r.y << " " << r.width << "x"
                                 << r.height;
    }
    // Scaled with the screen: a smart banner on a 2560 x 1440 screen is 100 px high.
    BannerRequest smart{BannerSize::SmartBanner, BannerPosition::TopCenter, 0, "a"};
    // Twice the height of 720 doubles the 50 px to 100, and 1440 - 100 = 1340 keeps the bar
    // against the top edge.
    EXPECT_EQ(SimulatedAdService::bannerRect(smart, 2560, 1440),
              (engine::Rect{0, 1340, 2560, 100}));
}

} // namespace
