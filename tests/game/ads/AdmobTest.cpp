// The ad components with the scripted ad service: the interstitial rule by button name, an
// interstitial press with nothing loaded, the rewarded video for paint and whose reward it
// is, the banner by scene, and the timed interstitial that nothing drives.
#include "game/ads/Admob_Ads.h"
#include "game/ads/Admob_Button.h"
#include "game/ads/ReklamSikligiAyarlama.h"

#include "adsplugin/ScriptedAdService.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/StoredPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/paint/PaintCar.h"
#include "game/world/TextNote.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;
using adsplugin::AdsPlugin;
using adsplugin::ScriptedAdService;
using game::Admob_Ads;
using game::Admob_Button;
using game::ReklamSikligiAyarlama;

namespace {

// A power of two, so frame times add up without rounding: 64 steps make exactly one second, and
// the tests can name the very frame on which a delay ends.
constexpr float kDt = 1.0f / 64;

// Counts exact matches in the plugin's call record, so the text must include the brackets and any
// argument. The record grows until clearCalls() or reset().
std::size_t callCount(const std::string& call) {
    const auto& calls = AdsPlugin::Instance().calls();
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
}

// Loads a small garage with the ad components, a note and a paint counter, and registers a city
// that has only a banner. The scene builders fill the pointers below. City sets banner alone, so
// after loading it a test must not use buttons, paint or count.
struct AdmobTest : ::testing::Test {
    // Declared before rt, so it is built first and destroyed last, and the runtime lives entirely
    // inside this scope.
    StoredPrefs::Scope prefs;
    Runtime rt;
    Admob_Button* buttons = nullptr;
    Admob_Ads* banner = nullptr;
    game::PaintCar* paint = nullptr;
    Text* count = nullptr;

    // The plugin, the ad frequency settings and the paint flag are shared by the whole process.
    // They are put to known values before the scene loads, so nothing carries over from an earlier
    // test.
    AdmobTest() {
        AdsPlugin::Instance().reset();
        ReklamSikligiAyarlama::ReklamSikligi = 3;
        ReklamSikligiAyarlama::BannerOnOff = true;
        ReklamSikligiAyarlama::GarageAdLimitTime = 45;
        ReklamSikligiAyarlama::StagesAdLimitTime = 150;
        Admob_Button::isPaintorPhone = false;
        auto settings = std::make_shared<game::Settings>();
        settings->BannerID = "banner-1";
        settings->InterstitialID = "inter-1";
        settings->VideoID = "video-1";
        rt.registerScene("Garage", 1, [this, settings](Scene& s) {
            // The batch stays open until the builder returns, so the settings, carPaint and
            // PaintCount_Text are all assigned while it is still open.
            Runtime::ActivationBatch batch(s.runtime());
            SceneObject& note = s.create("TextNote");
            note.addComponent<Text>();
            note.addComponent<game::TextNote>();
            SceneObject& screen = s.create("CarPaint");
            paint = &screen.addComponent<game::PaintCar>();
            count = &s.create("PaintCount").addComponent<Text>();
            paint->PaintCount_Text = count;
            SceneObject& ads = s.create("Ads");
            banner = &ads.addComponent<Admob_Ads>();
            banner->settings = settings;
            buttons = &ads.addComponent<Admob_Button>();
            buttons->settings = settings;
            buttons->carPaint = paint;
        });
        rt.registerScene("City", 2, [this, settings](Scene& s) {
            Runtime::ActivationBatch batch(s.runtime());
            banner = &s.create("Ads").addComponent<Admob_Ads>();
            banner->settings = settings;
        });
        rt.loadSceneNow("Garage");
        rt.step(kDt);
    }
    // Runs before the members are destroyed, so the plugin is reset while the runtime and its
    // components still exist.
    ~AdmobTest() override { AdsPlugin::Instance().reset(); }
    // The result is dereferenced directly, so the plugin must be running the scripted service.
    ScriptedAdService& service() { return *AdsPlugin::Instance().serviceAs<ScriptedAdService>(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.step(kDt);
    }
    // Makes a new object on each call. Its name matters, because the interstitial rule decides by
    // it.
    Button& buttonNamed(const std::string& name) {
        return rt.createObject(name).addComponent<Button>();
    }
};

TEST_F(AdmobTest, CreatedComponentsSetUpThePluginAndLoadBothFormats) {
    EXPECT_EQ(AdsPlugin::Instance().bannerId(), "banner-1");
    EXPECT_EQ(AdsPlugin::Instance().interstitialId(), "inter-1");
    EXPECT_EQ(AdsPlugin::Instance().rewardedVideoHandlerCount(), 1u);
    EXPECT_TRUE(service().rewardedLoading());
    EXPECT_EQ(service().rewardedUnitId(), "video-1");
    rt.loadSceneNow("City");
    EXPECT_EQ(AdsPlugin::Instance().rewardedVideoHandlerCount(), 0u) << "gone with the garage";
}

TEST_F(AdmobTest, InterstitialRuleByFrequencyAndButtonName) {
    const char* names[] = {"Start",  "Save",           "City",   "Forest",
                           "Desert", "SnowyMountains", "Garage", "start"};
    // One row per frequency, one column per name: may that button show an interstitial?
    const bool allowed[5][8] = {
        {true, true, true, true, true, true, true, true},       // 0: like 3 and 4
        {false, false, false, false, false, false, true, true}, // 1
        {false, false, true, true, true, true, true, true},     // 2
        {true, true, true, true, true, true, true, true},       // 3
        {true, true, true, true, true, true, true, true},       // 4
    };
    for (int f = 0; f <= 4; ++f)
        for (int n = 0; n < 8; ++n) {
            ReklamSikligiAyarlama::ReklamSikligi = f;
            EXPECT_EQ(Admob_Button::ReklamButonAyari(names[n]), allowed[f][n])
                << "frequency " << f << ", button " << names[n];
        }
}

TEST_F(AdmobTest, APressShowsAReadyInterstitialOnlyWhenTheRuleAllows) {
    service().makeReady(adsplugin::AdFormat::Interstitial);
    ReklamSikligiAyarlama::ReklamSikligi = 1;
    buttons->ShowInterstitial(buttonNamed("Forest"));
    EXPECT_EQ(callCount("showInterstitial()"), 0u);
    // "Options" isn't one of the names the rule refuses, so it passes even at frequency 1. The
    // interstitial made ready above is still there, as the refused press did not use it.
    buttons->ShowInterstitial(buttonNamed("Options"));
    EXPECT_EQ(callCount("showInterstitial()"), 1u);
}

TEST_F(AdmobTest, APressWithNothingLoadedShowsNothingAndAsksTwice) {
    // The plus turns each lambda into a plain function pointer. Without it the two would have
    // different types and could not share one list.
    for (auto press : {+[](AdmobTest& t) { t.buttons->ShowInterstitial(t.buttonNamed("City")); },
                       +[](AdmobTest& t) { t.banner->ShowInterstitial(); }}) {
        AdsPlugin::Instance().clearCalls();
        press(*this);
        EXPECT_EQ(callCount("loadInterstitial()"), 1u);
        // 63 frames are 63/64 s, just short of the second request. The next frame completes the
        // second.
        frames(63);
        EXPECT_EQ(callCount("loadInterstitial()"), 1u);
        frames(1);
        EXPECT_EQ(callCount("loadInterstitial()"), 2u) << "again 1 s later";
        EXPECT_EQ(callCount("showInterstitial()"), 0u);
    }
}

TEST_F(AdmobTest, RewardedVideoWaitsForAReadyVideoWithOneNote) {
    // The fixture starts this as false, so it is set to true here to make the later change back
    // visible.
    Admob_Button::isPaintorPhone = true;
    // Creating the components has already asked for a video, and that request must not be counted
    // below.
    AdsPlugin::Instance().clearCalls();
    buttons->ShowRewardedVideo();
    EXPECT_EQ(callCount("loadRewardedVideo(video-1)"), 1u) << "nothing was ready";
    EXPECT_EQ(game::TextNote::textNote->text, "AD is Loading...");
    EXPECT_FLOAT_EQ(game::TextNote::maxDurationSec, 1.5f);
    frames(30);
    EXPECT_EQ(callCount("showRewardedVideo()"), 0u);
    // Blanked by hand, so a note shown a second time would be noticed.
    game::TextNote::textNote->text = "";
    service().makeReady(adsplugin::AdFormat::RewardedVideo);
    frames(1);
    EXPECT_EQ(callCount("showRewardedVideo()"), 1u);
    EXPECT_FALSE(Admob_Button::isPaintorPhone) << "the video is the paint allowance's";
    EXPECT_EQ(game::TextNote::textNote->text, "") << "the note is shown once";
    // Still the single request from the press: neither waiting nor showing the video has asked for
    // another yet.
    EXPECT_EQ(callCount("loadRewardedVideo(video-1)"), 1u);
    frames(64);
    EXPECT_EQ(callCount("loadRewardedVideo(video-1)"), 2u) << "the next video 1 s later";
}

TEST_F(AdmobTest, ARewardRaisesThePaintAllowanceOnlyWhenItIsThePaintsOwn) {
    StoredPrefs::SetInt("RemainingPaintCount", 9);
    struct Case {
        bool phone;
        const char* event;
        int after;
    };
    // The rows run in order on one stored count that is not put back between them. From 9, the
    // first reward gives 10, the phone's reward and the closed event leave it there, and the last
    // reward gives 11.
    const Case cases[] = {
        {false, adsplugin::kEventRewarded, 10},
        {true, adsplugin::kEventRewarded, 10},
        {false, adsplugin::kEventRewardedVideoClosed, 10},
        {false, adsplugin::kEventRewarded, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.event) + (c.phone ? " for the phone" : " for paint"));
        Admob_Button::isPaintorPhone = c.phone;
        // A fresh capture for each row, so the count of one below covers that row's event alone.
        // The line is expected even for events that leave the allowance unchanged.
        LogCapture log;
        service().raiseEvent(adsplugin::AdFormat::RewardedVideo, c.event, "Reward 1");
        frames(1);
        EXPECT_EQ(StoredPrefs::GetInt("RemainingPaintCount"), c.after);
        EXPECT_EQ(count->text, std::to_string(c.after));
        EXPECT_EQ(log.count("handler onRewardedVideoEvent---" + std::string(c.event) +
                            "  rewarded: Reward 1"),
                  1u);
    }
}

TEST_F(AdmobTest, TheBannerShowsInMapsWhenBannersAreOnAndGoesInTheGarage) {
    // Loading runs the City builder, which points banner at the new scene's component.
    rt.loadSceneNow("City");
    EXPECT_FALSE(banner->inGarage);
    ASSERT_TRUE(AdsPlugin::Instance().isBannerShown("defaultBanner"));
    const auto& b = AdsPlugin::Instance().banners().front();
    EXPECT_EQ(b.size, adsplugin::BannerSize::SmartBanner);
    EXPECT_EQ(b.position, adsplugin::BannerPosition::TopCenter);
    EXPECT_EQ(b.verticalMargin, 0);
    banner->OnOffBannerAD(false);
    EXPECT_FALSE(AdsPlugin::Instance().isBannerShown("defaultBanner"));
    // With the setting off, even a direct request to show the banner does nothing, and neither
    // does the fresh scene load that follows.
    ReklamSikligiAyarlama::BannerOnOff = false;
    banner->OnOffBannerAD(true);
    EXPECT_FALSE(AdsPlugin::Instance().isBannerShown("defaultBanner"));
    rt.loadSceneNow("City");
    EXPECT_FALSE(AdsPlugin::Instance().isBannerShown("defaultBanner")) << "banners are off";

    ReklamSikligiAyarlama::BannerOnOff = true;
    // Goes through the city with banners on first, so that there is a banner for the garage to
    // take away. Otherwise the last check would pass with nothing to remove.
    rt.loadSceneNow("City");
    rt.loadSceneNow("Garage");
    EXPECT_TRUE(banner->inGarage);
    EXPECT_FALSE(AdsPlugin::Instance().isBannerShown("defaultBanner"));
}

TEST_F(AdmobTest, TimedInterstitialsComeOnlyWhenSomethingDrivesTheTimer) {
    service().makeReady(adsplugin::AdFormat::Interstitial);
    ReklamSikligiAyarlama::GarageAdLimitTime = 18;
    AdsPlugin::Instance().clearCalls();
    // 20 s is beyond the 18 s limit, so a timer run by the frame loop would have shown an ad by
    // now.
    frames(20 * 64);
    EXPECT_EQ(callCount("showInterstitial()"), 0u) << "the frame loop alone shows none";
    // 18 * 64 - 1 = 1151 calls, one per frame, reach 18 s less 1/64 s. The call after the loop
    // completes the 18 s. The 20 idle seconds before it must not have counted, or the ad would
    // have come during the loop.
    for (int i = 0; i < 18 * 64 - 1; ++i) {
        rt.step(kDt);
        banner->TimeInterstitial();
    }
    EXPECT_EQ(callCount("showInterstitial()"), 0u);
    rt.step(kDt);
    banner->TimeInterstitial();
    EXPECT_EQ(callCount("showInterstitial()"), 1u) << "at 18 s in the garage";
    // Showing the ad starts the count again from zero.
    EXPECT_FLOAT_EQ(banner->TimeCounter, 0.0f);
}

} // namespace
