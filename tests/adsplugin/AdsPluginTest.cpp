// The plugin's lifecycle through the scripted service: initialise, load, ready, show,
// events to every handler (on the next frame, never inside a call), banners.
#include "adsplugin/AdsPlugin.h"
#include "adsplugin/ScriptedAdService.h"
#include "adsplugin/SimulatedAdService.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace adsplugin;

namespace {

// The plugin is one shared instance, so it is reset on both sides of each test; otherwise calls,
// banners and handlers would carry over. The runtime is a member, so it already exists at the
// first reset and still exists at the last.
class AdsPluginTest : public ::testing::Test {
protected:
    AdsPluginTest() { AdsPlugin::Instance().reset(); }
    ~AdsPluginTest() override { AdsPlugin::Instance().reset(); }

    AdsPlugin& ad() { return AdsPlugin::Instance(); }
    // Dereferences the result directly, so use it only while the scripted service is the one in
    // place.
    ScriptedAdService& scripted() { return *ad().serviceAs<ScriptedAdService>(); }
    void frame() { rt.step(1.0f / 60); }

    engine::Runtime rt;
};

// Records each event as "name|message". The handler captures `this`, so a Heard must stay where it
// is and outlive every frame that may deliver to it.
struct Heard {
    std::vector<std::string> lines;
    AdsPlugin::RewardedVideoHandler handler() {
        return [this](const std::string& name, const std::string& msg) {
            lines.push_back(name + "|" + msg);
        };
    }
};

TEST_F(AdsPluginTest, LoadReadyShowCycleAndCallLog) {
    ad().setTesting(true);
    ad().initialise("banner-id", "inter-id");
    ad().initialise("", "button-inter-id"); // the ad buttons pass no banner id
    // The empty banner id of the second call leaves the first id in place, while the interstitial
    // id is replaced.
    EXPECT_EQ(ad().bannerId(), "banner-id");
    EXPECT_EQ(ad().interstitialId(), "button-inter-id");

    ad().loadInterstitial();
    ad().loadRewardedVideo("video-unit");
    // Loading only starts the request; neither ad is ready until the service says so.
    EXPECT_FALSE(ad().isInterstitialReady());
    EXPECT_FALSE(ad().isRewardedVideoReady());
    EXPECT_TRUE(scripted().interstitialLoading());
    EXPECT_EQ(scripted().rewardedUnitId(), "video-unit");

    scripted().makeReady();
    EXPECT_TRUE(ad().isInterstitialReady());
    EXPECT_TRUE(ad().isRewardedVideoReady());

    ad().showInterstitial();
    EXPECT_FALSE(ad().isInterstitialReady()) << "a shown interstitial is no longer ready";
    ad().showRewardedVideo();
    EXPECT_FALSE(ad().isRewardedVideoReady()) << "a shown video is no longer ready";

    // Showing with nothing ready shows nothing.
    ad().showRewardedVideo();
    // Events arrive with the frame, so the count is taken after it. The second show must not add
    // another started event.
    frame();
    EXPECT_EQ(std::count(ad().events().begin(), ad().events().end(), "onRewardedVideoStarted: "),
              1);

    // The log holds the game's calls as they were made, including the empty banner id and the last
    // show, which had no effect.
    std::vector<std::string> expected = {"setTesting(true)",
                                         "initialise(banner-id, inter-id)",
                                         "initialise(, button-inter-id)",
                                         "loadInterstitial()",
                                         "loadRewardedVideo(video-unit)",
                                         "showInterstitial()",
                                         "showRewardedVideo()",
                                         "showRewardedVideo()"};
    EXPECT_EQ(ad().calls(), expected);
    // The service got the interstitial id the plugin kept.
    EXPECT_EQ(scripted().calls()[3], "loadInterstitial(button-inter-id)");
}

TEST_F(AdsPluginTest, EventsReachEveryHandlerOnTheNextFrameAndStopAfterRemoval) {
    Heard first, second;
    auto a = ad().addRewardedVideoHandler(first.handler());
    auto b = ad().addRewardedVideoHandler(second.handler());
    // Removal goes by id, so equal ids would make it impossible to remove one handler and keep the
    // other.
    EXPECT_NE(a, b);

    scripted().makeReady();
    ad().showRewardedVideo();
    scripted().finishRewardedVideo();
    EXPECT_TRUE(first.lines.empty()) << "events wait for the frame, never inside a call";

    // One frame delivers everything queued by the three calls above, in the order raised;
    // finishing the video accounts for both the reward and the close.
    frame();
    std::vector<std::string> all = {"onRewardedVideoLoaded|", "onRewardedVideoStarted|",
                                    std::string(kEventRewarded) + "|" + kRewardMessage,
                                    "onRewardedVideoClosed|"};
    EXPECT_EQ(first.lines, all);
    EXPECT_EQ(second.lines, all);

    ad().removeRewardedVideoHandler(a);
    ad().removeRewardedVideoHandler(a); // twice is harmless
    scripted().raiseReward("again");
    frame();
    // The removed handler stays at four lines while the other grows to five.
    EXPECT_EQ(first.lines.size(), all.size());
    // ASSERT stops the test here, because back() on an empty vector is undefined.
    ASSERT_EQ(second.lines.size(), all.size() + 1);
    EXPECT_EQ(second.lines.back(), "onRewarded|again");

    // Interstitial events do not reach the rewarded-video handlers.
    scripted().closeInterstitial();
    frame();
    EXPECT_EQ(second.lines.size(), all.size() + 1);
    // The plugin's own event list still records the interstitial event, which shows that it was
    // delivered and not lost.
    EXPECT_EQ(ad().events().back(), "onInterstitialClosed: ");
}

TEST_F(AdsPluginTest, HandlersChangingTheListDuringDeliveryAreSafe) {
    Heard later, added;
    // The first handler captures this by reference, because the id is known only after the second
    // handler has been added.
    AdsPlugin::HandlerId laterId = 0;
    // The first handler removes the second and adds a third while an event is delivered.
    ad().addRewardedVideoHandler([&](const std::string&, const std::string&) {
        ad().removeRewardedVideoHandler(laterId);
        // The limit keeps the list from growing with every event.
        if (ad().rewardedVideoHandlerCount() < 3)
            ad().addRewardedVideoHandler(added.handler());
    });
    laterId = ad().addRewardedVideoHandler(later.handler());

    scripted().raiseReward();
    frame();
    EXPECT_TRUE(later.lines.empty()) << "removed before its turn";
    EXPECT_TRUE(added.lines.empty()) << "added during delivery: hears the next event";
    scripted().raiseReward();
    frame();
    // The second event may add another copy of the same handler. That copy must not hear the event
    // either, so exactly one line is expected.
    EXPECT_EQ(added.lines.size(), 1u);
}

// A bare component that serves as the owner of a handler.
struct Listener : engine::Component {
    VQ_COMPONENT(Listener)
    int heard = 0;
};

TEST_F(AdsPluginTest, HandlerOfADestroyedComponentIsDropped) {
    auto& obj = rt.createObject("Phone");
    auto& listener = obj.addComponent<Listener>();
    // Points into the component, so a call after its destruction would write to freed memory. The
    // separate local `count` can still be read then.
    int* heard = &listener.heard;
    int count = 0;
    // Passing the component as the last argument ties the handler to its lifetime.
    ad().addRewardedVideoHandler(
        [&count, heard](const std::string&, const std::string&) { ++count, ++*heard; }, &listener);
    scripted().raiseReward();
    frame();
    EXPECT_EQ(count, 1);

    rt.destroy(obj);
    frame(); // destroy runs at the end of the frame
    // Raised only after the frame that carries out the destruction; before it the component would
    // still be alive.
    scripted().raiseReward();
    frame();
    EXPECT_EQ(count, 1);
    // The entry itself must be gone from the list, not merely skipped on delivery.
    EXPECT_EQ(ad().rewardedVideoHandlerCount(), 0u);
}

TEST_F(AdsPluginTest, BannerShowMoveAndRemove) {
    ad().removeBanner("defaultBanner"); // not shown: nothing reaches the service
    EXPECT_TRUE(scripted().calls().empty());

    ad().showBanner(BannerSize::SmartBanner, BannerPosition::TopCenter, 0, "defaultBanner");
    EXPECT_TRUE(ad().isBannerShown("defaultBanner"));
    EXPECT_TRUE(scripted().bannerShown("defaultBanner"));
    ad().showBanner(BannerSize::Banner, BannerPosition::BottomLeft, 8, "defaultBanner");
    // ASSERT guards the indexing on the next line.
    ASSERT_EQ(ad().banners().size(), 1u) << "the same instance moves, it is not doubled";
    EXPECT_EQ(ad().banners()[0].position, BannerPosition::BottomLeft);

    ad().removeBanner("defaultBanner");
    EXPECT_FALSE(ad().anyBannerShown());
    EXPECT_FALSE(scripted().bannerShown("defaultBanner"));
    // A second removal finds no banner, so the service log below holds one removal, not two.
    ad().removeBanner("defaultBanner");

    std::vector<std::string> serviceCalls = {"showBanner(SmartBanner, TopCenter, 0, defaultBanner)",
                                             "showBanner(Banner, BottomLeft, 8, defaultBanner)",
                                             "removeBanner(defaultBanner)"};
    EXPECT_EQ(scripted().calls(), serviceCalls);
    // Three removals and two shows make five; the service saw only three of them, as two removals
    // had no banner to act on.
    EXPECT_EQ(ad().calls().size(), 5u) << "the plugin logs every call, shown or not";
}

TEST_F(AdsPluginTest, NewServiceGetsTheStateTheGameAlreadySet) {
    ad().setTesting(true);
    ad().initialise("b", "i");
    ad().showBanner(BannerSize::SmartBanner, BannerPosition::TopCenter, 0, "defaultBanner");
    // From here scripted() returns the new service, whose log starts empty, so whatever it holds
    // was replayed by the plugin: the testing flag first, then the ids, then the banner.
    ad().useService(std::make_unique<ScriptedAdService>());
    std::vector<std::string> replayed = {"setTesting(true)", "initialise(b, i)",
                                         "showBanner(SmartBanner, TopCenter, 0, defaultBanner)"};
    EXPECT_EQ(scripted().calls(), replayed);
}

TEST_F(AdsPluginTest, ScriptDriverCommandsWorkWithEitherService) {
    // Both services must give the same events for the same commands; the trace names the one in
    // use when a check fails.
    for (bool simulated : {false, true}) {
        SCOPED_TRACE(simulated ? "simulated" : "scripted");
        // Drops the handler of the previous pass, whose Heard no longer exists, before another
        // frame can call it.
        ad().reset();
        // The long delay keeps the load from finishing by itself: the three frames of a pass last
        // about 0.05 s, so only the commands drive the outcome.
        if (simulated)
            ad().useService(std::make_unique<SimulatedAdService>(
                SimulatedAdConfig{.loadDelay = 100, .overlays = false}));
        Heard heard;
        ad().addRewardedVideoHandler(heard.handler());

        ad().loadRewardedVideo("unit");
        EXPECT_TRUE(ad().scriptCommand("fail"));
        frame();
        // The failed load must leave the video not ready; the "ready" command then works without a
        // new load.
        EXPECT_FALSE(ad().isRewardedVideoReady());
        EXPECT_TRUE(ad().scriptCommand("ready"));
        EXPECT_TRUE(ad().isRewardedVideoReady());
        EXPECT_TRUE(ad().isInterstitialReady());
        ad().showRewardedVideo();
        EXPECT_TRUE(ad().scriptCommand("reward"));
        frame();
        EXPECT_TRUE(ad().scriptCommand("close"));
        frame();
        // An unknown command is refused and, as the list below shows, raises no event.
        EXPECT_FALSE(ad().scriptCommand("dance"));

        std::vector<std::string> expected = {"onRewardedVideoFailedToLoad|No fill",
                                             "onRewardedVideoLoaded|", "onRewardedVideoStarted|",
                                             std::string(kEventRewarded) + "|" + kRewardMessage,
                                             "onRewardedVideoClosed|"};
        EXPECT_EQ(heard.lines, expected);
    }
}

TEST_F(AdsPluginTest, ClassFieldsListTheState) {
    ad().showBanner(BannerSize::SmartBanner, BannerPosition::TopCenter, 0, "defaultBanner");
    ad().loadRewardedVideo("unit");
    // Only the video is made ready, so the interstitial field can be checked for the opposite
    // value.
    scripted().makeReady(AdFormat::RewardedVideo);

    engine::FieldList holder;
    // ASSERT returns from this lambda alone, so one field that is not found does not stop the
    // later checks.
    auto check = [&](const char* name, const char* expected) {
        const engine::Field* f = engine::ClassFields::instance().find(name, holder);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_TRUE(engine::fieldMatches(*f, expected)) << name << " is " << f->json();
    };
    check("AdsPlugin.bannerShown", "true");
    check("AdsPlugin.rewardedReady", "true");
    check("AdsPlugin.interstitialReady", "false");
    // Values are compared as JSON, so a string is expected with its quotes.
    check("AdsPlugin.lastCall", "\"loadRewardedVideo(unit)\"");
    check(
        "AdsPlugin.calls",
        R"j(["showBanner(SmartBanner, TopCenter, 0, defaultBanner)","loadRewardedVideo(unit)"])j");
}

} // namespace
