// The simulated service on screen: banner bars at their place, the full-screen rewarded
// video with its countdown, and its close button pressed through the UI like a player.
#include "adsplugin/AdsPlugin.h"
#include "adsplugin/SimulatedAdService.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace adsplugin;

namespace {

// Shows the simulated ads on a real UI: the tests ask AdsPlugin for ads, step the Runtime at 60
// frames a second and look up the resulting objects by name. The plugin owns the service, while
// its rewarded video events come back through a handler that appends their names to `heard`.
// AdsPlugin is one instance shared by the whole process, so the fixture resets it before and after
// a test. A tap goes in as pointer input, so it has to pass through the Input and UI services to
// reach the close button.
class SimulatedAdOverlayTest : public ::testing::Test {
protected:
    SimulatedAdOverlayTest() {
        rt.registerScene("Garage", 1, [](engine::Scene&) {});
        rt.registerScene("City", 2, [](engine::Scene&) {});
        rt.service<engine::UiService>();
        AdsPlugin::Instance().reset();
        // The raw pointer is taken before the move, because `owned` is empty afterwards.
        auto owned = std::make_unique<SimulatedAdService>(
            SimulatedAdConfig{.loadDelay = 0.5f, .rewardedSeconds = 5.0f});
        service = owned.get();
        ad().useService(std::move(owned));
        ad().setTesting(true);
        ad().addRewardedVideoHandler(
            [this](const std::string& name, const std::string&) { heard.push_back(name); });
    }
    // The body runs before the members are destroyed, so the plugin is reset while `rt` and
    // `heard` still exist.
    ~SimulatedAdOverlayTest() override { AdsPlugin::Instance().reset(); }

    AdsPlugin& ad() { return AdsPlugin::Instance(); }
    void run(float seconds) {
        // Adding 0.5 rounds to the nearest frame: 5.5 s gives 330 steps, and a product that lands
        // just under a whole number does not lose one.
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i)
            rt.step(1.0f / 60);
    }
    // Null means absent or inactive, so a test that expects null accepts an overlay that was
    // hidden as well as one that was removed.
    engine::SceneObject* shown(const char* name) {
        engine::SceneObject* o = rt.find(name);
        return o && o->activeInHierarchy() ? o : nullptr;
    }
    std::string text(const char* name) {
        engine::SceneObject* o = rt.findAnyByName(name);
        return o ? o->getComponent<engine::Text>()->text : "<none>";
    }
    // Press and release get a frame each; fed before the same step, the UI could miss that the
    // pointer was ever down.
    void tap(engine::Vector2 p) {
        auto& input = rt.service<engine::Input>();
        input.feedPointer(p, 0, true);
        rt.step(1.0f / 60);
        input.feedPointer(p, 0, false);
        rt.step(1.0f / 60);
    }

    engine::Runtime rt;
    SimulatedAdService* service = nullptr;
    std::vector<std::string> heard;
};

TEST_F(SimulatedAdOverlayTest, BannerBarSitsAtTheTopAndOutlivesSceneLoads) {
    rt.loadSceneNow("Garage");
    ad().showBanner(BannerSize::SmartBanner, BannerPosition::TopCenter, 0, "defaultBanner");
    run(0.1f);
    engine::SceneObject* bar = shown("AdBanner defaultBanner");
    ASSERT_NE(bar, nullptr);
    // Y counts up from the bottom, so 670 + 50 = 720 puts the bar's upper edge at the top of the
    // screen.
    EXPECT_EQ(bar->getComponent<engine::RectTransform>()->screenRect(),
              (engine::Rect{0, 670, 1280, 50}));
    EXPECT_EQ(text("Label"), "Test Ad");

    rt.loadSceneNow("City");
    run(0.1f);
    EXPECT_NE(shown("AdBanner defaultBanner"), nullptr) << "the overlay survives scene loads";

    ad().removeBanner("defaultBanner");
    run(0.1f);
    EXPECT_EQ(shown("AdBanner defaultBanner"), nullptr);
}

TEST_F(SimulatedAdOverlayTest, CloseButtonPressedEarlyClosesWithoutReward) {
    ad().loadRewardedVideo("unit");
    run(1.0f);
    // The 0.5 s load is over by now, yet loading alone must put nothing on screen.
    EXPECT_EQ(shown("AdFullScreen"), nullptr);
    ad().showRewardedVideo();
    run(2.0f);
    ASSERT_NE(shown("AdFullScreen"), nullptr);
    EXPECT_EQ(text("AdTitle"), "Test Rewarded Video");
    // 5 s of video less the 2 s just run leaves 3.
    EXPECT_EQ(text("AdCountdown"), "Reward in 3");

    engine::SceneObject* close = shown("AdCloseButton");
    ASSERT_NE(close, nullptr);
    engine::Rect r = close->getComponent<engine::RectTransform>()->screenRect();
    EXPECT_GT(r.x, 640) << "the close button is at the top right";
    EXPECT_GT(r.y, 360);
    tap({r.x + r.width / 2, r.y + r.height / 2});
    // Only 3 s of countdown were left, so a countdown that went on after the close would add a
    // reward to `heard` here.
    run(5.0f);

    EXPECT_EQ(shown("AdFullScreen"), nullptr);
    std::vector<std::string> expected = {kEventRewardedVideoLoaded, kEventRewardedVideoStarted,
                                         kEventRewardedVideoClosed};
    EXPECT_EQ(heard, expected);
}

TEST_F(SimulatedAdOverlayTest, CloseButtonAfterTheCountdownRewardsThenCloses) {
    ad().loadRewardedVideo("unit");
    run(1.0f);
    ad().showRewardedVideo();
    // Half a second past the 5 s countdown: the video stays open until the button is pressed.
    run(5.5f);
    EXPECT_EQ(text("AdCountdown"), "Reward earned");
    engine::Rect r = shown("AdCloseButton")->getComponent<engine::RectTransform>()->screenRect();
    tap({r.x + r.width / 2, r.y + r.height / 2});
    std::vector<std::string> expected = {kEventRewardedVideoLoaded, kEventRewardedVideoStarted,
                                         kEventRewarded, kEventRewardedVideoClosed};
    EXPECT_EQ(heard, expected);
}

} // namespace
