// The garage's ad controls as the player finds them: each named object in place, the more-
// games and promotion corner stepping aside for the map list and the workshop, the reward
// button for every state but painting, and the presses reaching the ad components.
#include "content/GameContent.h"

#include "adsplugin/AdsPlugin.h"
#include "adsplugin/ScriptedAdService.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/StoredPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "game/ads/ReklamSikligiAyarlama.h"
#include "game/frame/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace engine;
using adsplugin::AdsPlugin;

namespace {

constexpr float kDt = 1.0f / 60;

struct GarageAdsTest : ::testing::Test {
    StoredPrefs::Scope prefs;
    Runtime rt;
    GarageAdsTest() {
        log::setConsoleEnabled(false);
        if (const char* assets = std::getenv("VELQOR_ASSETS"))
            Font::setAssetsDir(assets);
        // The plugin is a single instance that outlives each test, so it is reset before the scene
        // loads and again in the destructor, keeping one test's recorded calls out of the next.
        AdsPlugin::Instance().reset();
        Renderer::create(rt, {RenderMode::Null, 320, 180});
        content::registerScenes(rt, game::Settings{}); // no games list: every check fails
        rt.loadSceneNow("Garage");
        // Half a second of frames lets the scene's start-up work finish before a test looks at it.
        frames(30);
    }
    ~GarageAdsTest() override { AdsPlugin::Instance().reset(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.step(kDt);
    }
    // Inactive objects are found too. The tests need this, for instance to look at GamesPanel
    // after it has been closed.
    SceneObject& named(const char* name) {
        SceneObject* o = rt.findAnyByName(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    bool shown(const char* name) { return named(name).activeInHierarchy(); }
    // Presses the component directly, with no pointer involved, so what is drawn over the button
    // plays no part.
    void click(const char* name) { named(name).getComponent<Button>()->click(); }
    // Compares the whole recorded text, arguments included, and counts since the last
    // clearCalls().
    std::size_t calls(const std::string& call) {
        const auto& c = AdsPlugin::Instance().calls();
        return static_cast<std::size_t>(std::count(c.begin(), c.end(), call));
    }
};

TEST_F(GarageAdsTest, ControlsShowByGarageStateAndOpenWhatTheyName) {
    for (const char* name :
         {"AdsManager", "GamesPanel", "CloseGamesPanel", "NoInternet", "OyunlarimPanel",
          "LoadingButtonsPanel", "ReklamImage", "ReklamButton", "RewardButton"})
        named(name);
    // Stops the test here if the menu is not up, since the expectations after it assume that
    // state.
    ASSERT_TRUE(shown("MainMenu"));
    EXPECT_TRUE(shown("MoreGames")) << "in the menu";
    EXPECT_TRUE(shown("RewardButton"));
    EXPECT_FALSE(shown("ReklamButton")) << "no promoted game without the list";

    click("MoreGames");
    frames(5);
    EXPECT_TRUE(shown("GamesPanel"));
    EXPECT_TRUE(shown("NoInternet")) << "the check failed";
    click("CloseGamesPanel");
    frames(1);
    EXPECT_FALSE(shown("GamesPanel"));

    click("Start");
    frames(2);
    EXPECT_TRUE(shown("MoreGames")) << "while walking";
    named("Scenes").setActive(true); // the map list
    // The corner reacts during a frame, not inside setActive(), so a step is needed before
    // looking.
    frames(1);
    EXPECT_FALSE(shown("MoreGames"));
    EXPECT_TRUE(shown("RewardButton"));
    // The map list must be closed first: it hides MoreGames as well, and would mask whether
    // painting does.
    named("Scenes").setActive(false);
    named("CarPaint").setActive(true); // painting
    frames(1);
    EXPECT_FALSE(shown("MoreGames"));
    EXPECT_FALSE(shown("RewardButton"));
}

TEST_F(GarageAdsTest, RewardAndInterstitialButtonsReachTheAdComponents) {
    named("RewardVideoPanel").setActive(true); // the menu's offer of a video
    for (const char* button : {"RewardButton", "WatchVideo"}) {
        SCOPED_TRACE(button);
        // Cleared for each button, so the second one cannot pass on the note or the calls the
        // first left behind.
        named("TextNote").getComponent<Text>()->text.clear();
        AdsPlugin::Instance().clearCalls();
        click(button);
        EXPECT_EQ(named("TextNote").getComponent<Text>()->text, "AD is Loading...");
        EXPECT_EQ(calls("loadRewardedVideo(" + std::string() + ")"), 1u);
    }
    struct Case {
        int frequency;
        const char* button;
        std::size_t loads; // an interstitial asked for, or not
    };
    // Start appears with 1 and with 3 and loads an interstitial only with 3, so the number decides
    // and not the button. It is set before each press, so no case depends on an earlier one.
    for (const Case& c :
         {Case{1, "Forest", 0}, Case{1, "Start", 0}, Case{2, "City", 1}, Case{3, "Start", 1}}) {
        SCOPED_TRACE(c.button);
        game::ReklamSikligiAyarlama::ReklamSikligi = c.frequency;
        named("MainMenu").setActive(true); // shown again after each start
        named("Scenes").setActive(true);
        // Comes after the panels are switched on, so only calls made by the press itself are
        // counted.
        AdsPlugin::Instance().clearCalls();
        click(c.button);
        EXPECT_EQ(calls("loadInterstitial()"), c.loads);
    }
}

TEST_F(GarageAdsTest, EachRewardedVideoEventIsLoggedOnceThoughSeveralHandlersHearIt) {
    // With a single handler the test would prove nothing, as one line per event would come out
    // anyway.
    ASSERT_GE(AdsPlugin::Instance().rewardedVideoHandlerCount(), 2u)
        << "the phone and the ad buttons";
    auto* ads = AdsPlugin::Instance().serviceAs<adsplugin::ScriptedAdService>();
    ASSERT_NE(ads, nullptr);
    // Starts capturing only now, so lines logged while the scene loaded are not counted.
    LogCapture log;
    ads->raiseReward("first");
    ads->raiseReward("first"); // the same words again in the same frame: its own event
    frames(1);
    ads->raiseClosed();
    frames(1);
    // Two rewards and one close make three events. If each handler logged for itself there would
    // be at least 3 * 2 = 6 lines, and if equal messages in one frame were merged there would be
    // only 2.
    EXPECT_EQ(log.count("handler onRewardedVideoEvent---"), 3u);
    EXPECT_EQ(log.count("  rewarded: first"), 2u);
}

} // namespace
