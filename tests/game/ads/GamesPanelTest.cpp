// The games panel and the last-game promotion against a loopback studio server: placeholders
// then buttons in file order, one icon download at a time, each button's own store page,
// the no-internet label, closing and reopening, the studio's own file, and the entries and
// icons the panel cannot use.
#include "game/ads/OyunGosterme.h"
#include "game/ads/ReklamSikligiAyarlama.h"
#include "game/ads/SonOyunReklamiGosterme.h"
#include "game/ads/gameButton.h"
#include "game/frame/Menu.h"

#include "StudioFixture.h"
#include "StudioServer.h"
#include "engine/io/StoredPrefs.h"
#include "engine/platform/Browser.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/TempDir.h" // assetsDir

#include <gtest/gtest.h>

using namespace engine;
using game::OyunGosterme;
using game::SonOyunReklamiGosterme;

namespace {

// Writes games lists as XML, serves them over loopback and steps a runtime until the panel or the
// promotion has reacted. The list is served and any other address chosen before the scene loads or
// the panel opens, because the download starts from there. Loading runs a registered lambda that
// builds the objects and fills the fixture's pointers, so these are null before it. Results are
// read from the scene objects, the log, the headless browser's list of opened pages and the
// server's request counters.
std::string game(const std::string& name, const std::string& icon, const std::string& store) {
    return "<Oyun isim=\"" + name + "\"><IconAdres>" + icon + "</IconAdres><OyunAdres>" + store +
           "</OyunAdres><ReklamSikligi>3</ReklamSikligi></Oyun>";
}
// Unlike a game entry this element has no isim and no frequency. Two of them in one list let the
// promotion test tell which one is used.
std::string lastGame(const std::string& icon, const std::string& store) {
    return "<SonOyun><IconAdres>" + icon + "</IconAdres><OyunAdres>" + store +
           "</OyunAdres></SonOyun>";
}
std::string gamesList(const std::string& body) {
    return "<?xml version=\"1.0\"?><Oyunlar>" + body + "</Oyunlar>";
}

// The server comes in through a base class, so it is built before the runtime and destroyed after
// it. Requests still open when the runtime goes down therefore have a live server behind them.
struct PanelTest : ::testing::Test, ads_test::StudioFixture {
    std::unique_ptr<studio::StudioServer> studioServer; // goes after the runtime's connections
    Runtime rt;
    // This pointer and the three below are filled by the scene lambda and point at objects the
    // scene owns. They may be used only after load().
    OyunGosterme* panel = nullptr;
    SceneObject* buttons = nullptr;
    SceneObject* placeholders = nullptr;
    SceneObject* noInternet = nullptr;
    // Read once, while the scene loads. Left empty, settings() falls back to the fixture's own
    // server; a test that wants another address sets it before load(), and later changes go to
    // panel->settings.
    std::string listUrl;

    PanelTest() {
        Browser::setHeadless(true);
        Browser::clearOpened();
        // The lambda is only stored here and runs at loadSceneNow. It captures the fixture itself,
        // so it sees what a test assigned between construction and load().
        rt.registerScene("Garage", 1, [this](Scene& s) {
            // Holds activation back until the lambda ends, so the panel has its prefabs, parents
            // and settings, and is already switched off, before its hooks can run.
            Runtime::ActivationBatch batch(s.runtime());
            SceneObject& button = s.runtime().createTemplate("GameButton");
            button.addComponent<RectTransform>();
            button.addComponent<Image>();
            // The component is looked up on the clicked object at click time, not captured. That
            // lets each copy of the template open its own URL, and it is why the listener can be
            // added before gameButton is.
            button.addComponent<Button>().addListener(
                [](Button& b) { b.sceneObject().getComponent<game::gameButton>()->OpenURL(); });
            button.addComponent<game::gameButton>();
            SceneObject& loading = s.runtime().createTemplate("Loading");
            loading.addComponent<RectTransform>();

            SceneObject& o = s.create("GamesPanel");
            noInternet = &o.createChild("NoInternet");
            buttons = &o.createChild("OyunlarimPanel");
            placeholders = &o.createChild("LoadingButtonsPanel");
            panel = &o.addComponent<OyunGosterme>();
            panel->butonPrefab = &button;
            panel->loadingPrefab = &loading;
            panel->gamesPanel = &o;
            panel->NoInternet_Text = noInternet;
            panel->OyunlarimPanel = buttons;
            panel->LoadingButtonsPanel = placeholders;
            panel->settings = settings(listUrl);
            o.setActive(false);
        });
    }
    void load() { rt.loadSceneNow("Garage"); }
    // Objects marked destroyed can stay in children() until a later step, so the plain size would
    // count buttons of a panel that was just closed.
    int live(SceneObject* parent) {
        int n = 0;
        for (const auto& c : parent->children())
            n += !c->destroyed();
        return n;
    }
    // Addresses of the live buttons in child order, which is the order the tests compare with the
    // file. Each live child must carry a gameButton, since the lookup is used without a null
    // check.
    std::vector<std::string> urls() {
        std::vector<std::string> out;
        for (const auto& c : buttons->children())
            if (!c->destroyed())
                out.push_back(c->getComponent<game::gameButton>()->URL);
        return out;
    }
    // Needs both halves: with no request running the flag may still be up, meaning the list has
    // been checked but not yet read. It can also hold between two icon downloads, so tests that
    // wait for buttons count them as well. The web service must already exist when this is called.
    bool settled() {
        return rt.findService<WebService>()->activeCount() == 0 && !panel->isInternet;
    }
};

TEST_F(PanelTest, PlaceholdersAtOnceThenAButtonAfterEachIconInFileOrder) {
    serve(gamesList(game("Harbor Run", icon("red"), "market://details?id=harbor") +
                    game("Sky Courier", icon("green"), "https://example.com/sky") +
                    game("Pixel Farm", icon("blue"), "market://details?id=farm")));
    load();
    panel->GamesPanel(true);
    // Stops on the first frame that has placeholders. The server holds each icon for 15 ms, so the
    // entries are parsed by then while the icon fields are still null.
    ASSERT_TRUE(ads_test::stepUntil(rt, [&] { return live(placeholders) > 0; }));
    EXPECT_EQ(live(placeholders), 3);
    EXPECT_EQ(panel->OyunSayisi, 3);
    ASSERT_EQ(panel->Oyunlar.size(), 3u);
    EXPECT_EQ(panel->Oyunlar[1].Name, "Sky Courier");
    EXPECT_EQ(panel->Oyunlar[1].IconAdres, icon("green"));
    EXPECT_EQ(panel->Oyunlar[1].IconResim, nullptr) << "no icons yet";
    int seen = 0;
    // The condition is evaluated once before each step, so `seen` is the count of the frame
    // before. Counts such as 0, 1, 1, 2, 3 pass; a jump from 1 to 3 fails even though the final
    // total is right.
    ASSERT_TRUE(ads_test::stepUntil(rt, [&] {
        int now = live(buttons);
        EXPECT_LE(now, seen + 1) << "one button per frame at most, as icons come";
        seen = now;
        return now == 3;
    }));
    // The peak is kept by the icon handler, whose 15 ms sleep makes parallel downloads overlap and
    // lift it above 1.
    EXPECT_EQ(mostIconsInFlight, 1) << "icons are downloaded one after another";
    EXPECT_EQ(iconOrder, (std::vector<std::string>{"red", "green", "blue"}));
    EXPECT_EQ(urls(),
              (std::vector<std::string>{"market://details?id=harbor", "https://example.com/sky",
                                        "market://details?id=farm"}));
    auto* image = buttons->children()[1]->getComponent<Image>();
    ASSERT_TRUE(image->sprite);
    // The served icon is one flat colour, so any pixel would do. A green byte of 255 reads back as
    // 1, which shows that the second button got the second icon.
    EXPECT_EQ(image->sprite->texture()->getPixel(3, 3), Color(0, 1, 0, 1));
    // Clicked in child order, so the opened pages must equal urls() both in content and in order.
    // The constructor emptied the browser's list beforehand.
    for (const auto& b : buttons->children())
        b->getComponent<Button>()->click();
    EXPECT_EQ(Browser::opened(), urls());

    panel->GamesPanel(false);
    // One frame lets the destruction finish. The raw child lists are compared after it, not
    // live(), to show that nothing is left behind.
    rt.step(1.0f / 60);
    EXPECT_EQ(buttons->children().size(), 0u);
    EXPECT_EQ(placeholders->children().size(), 0u);
    EXPECT_FALSE(panel->sceneObject().activeSelf());
    // Taken after closing, so the difference counts only what the reopening asks for.
    int before = listRequests;
    panel->GamesPanel(true);
    ASSERT_TRUE(ads_test::stepUntil(rt, [&] { return live(buttons) == 3; }));
    EXPECT_EQ(listRequests, before + 1) << "reopening downloads the list again";
}

// The garage's three readers of the list (ad frequency, promotion, panel) each make their
// own check, but started together they are one download; reopening the panel is another.
TEST_F(PanelTest, ReadersStartedTogetherShareOneDownloadOfTheList) {
    // The first entry bears the ProductName from settings(), so the frequency reader finds its own
    // game there, with the 3 that game() writes into each entry.
    serve(gamesList(game("Velqor Drive", icon("red"), "market://details?id=com.velqor.drive") +
                    lastGame(icon("blue"), "market://sky")));
    load();
    // The value is static and outlives scenes and tests. Starting from 1 makes the 3 checked below
    // a change made during this test.
    game::ReklamSikligiAyarlama::ReklamSikligi = 1;
    SonOyunReklamiGosterme* promo = nullptr;
    {
        // Both components start when this block closes, with their settings in place. The panel
        // opens right after it with no step between, so the three checks begin together and can
        // share a download.
        Runtime::ActivationBatch batch(rt);
        rt.createObject("AdFrequency").addComponent<game::ReklamSikligiAyarlama>().settings =
            settings();
        promo = &rt.createObject("Promotion").addComponent<SonOyunReklamiGosterme>();
        promo->settings = settings();
    }
    panel->GamesPanel(true);
    ASSERT_TRUE(ads_test::stepUntil(
        rt, [&] { return live(buttons) == 1 && promo->IconResim && settled(); }));
    EXPECT_EQ(listRequests, 1);
    EXPECT_EQ(game::ReklamSikligiAyarlama::ReklamSikligi, 3) << "the frequency reader ran";
    EXPECT_EQ(promo->OyunAdres, "market://sky");

    // Closed and reopened without a step between. The old button may still be listed as destroyed,
    // which live() skips, so the wait is for the new one.
    panel->GamesPanel(false);
    panel->GamesPanel(true);
    ASSERT_TRUE(ads_test::stepUntil(rt, [&] { return live(buttons) == 1 && settled(); }));
    EXPECT_EQ(listRequests, 2);
}

// A huge list: the panel shows its first 64 games, says once how many it left out, and asks
// for no icon of the rest.
TEST_F(PanelTest, AHugeListShowsItsFirst64Games) {
    std::string games;
    // Names count from 0, so the 64th and last game shown is "Game 63". Odd numbers get the red
    // icon and even ones the blue.
    for (int i = 0; i < 200; ++i)
        games += game("Game " + std::to_string(i), icon(i % 2 ? "red" : "blue"),
                      "market://g" + std::to_string(i));
    serve(gamesList(games));
    load();
    // Created before the panel opens, so it also catches a warning written while the list is read.
    LogCapture log;
    panel->GamesPanel(true);
    ASSERT_TRUE(ads_test::stepUntil(rt, [&] { return live(placeholders) > 0; }));
    EXPECT_EQ(live(placeholders), 64);
    EXPECT_EQ(panel->OyunSayisi, 64);
    EXPECT_EQ(panel->Oyunlar.back().Name, "Game 63");
    EXPECT_EQ(log.count("Games list: 200 games in the list; the panel shows 64 and leaves out the "
                        "other 136"),
              1u);
    // 64 icons one after another, 15 ms each at this server.
    ASSERT_TRUE(ads_test::stepUntil(
        rt, [&] { return live(buttons) == 64 && settled(); }, 20000));
    rt.step(1.0f / 60);
    EXPECT_EQ(iconOrder.size(), 64u);
    EXPECT_EQ(urls().back(), "market://g63");
    // Counted again after the icons are done, to show that the 64 downloads did not repeat the
    // warning.
    EXPECT_EQ(log.count("games in the list"), 1u);
}

TEST_F(PanelTest, NoConnectionShowsTheLabelAndReopeningOnlineFillsThePanel) {
    listUrl = deadUrl();
    load();
    LogCapture log;
    panel->GamesPanel(true);
    // Checked before any step: opening the panel hides the label at once, not when the check ends.
    EXPECT_FALSE(noInternet->activeSelf()) << "hidden while checking";
    ASSERT_TRUE(ads_test::stepUntil(rt, [&] { return settled(); }));
    EXPECT_TRUE(noInternet->activeSelf());
    EXPECT_EQ(log.count("No Internet!!"), 1u);
    EXPECT_EQ(live(placeholders), 0);

    panel->GamesPanel(false);
    // Set on the panel directly, because listUrl was used up when the scene loaded. The default
    // settings point back at the fixture's running server.
    panel->settings = settings();
    serve(gamesList(game("Harbor Run", icon("red"), "market://h")));
    panel->GamesPanel(true);
    EXPECT_FALSE(noInternet->activeSelf());
    ASSERT_TRUE(ads_test::stepUntil(rt, [&] { return live(buttons) == 1; }));
    EXPECT_FALSE(noInternet->activeSelf());
}

TEST_F(PanelTest, TheStudiosOwnFileGivesEveryGameItsButton) {
    // A second server that hands out the files of the assets folder. Port 0 lets the system pick a
    // free port, so the address can be asked for only after bind().
    studioServer = std::make_unique<studio::StudioServer>(testing_support::assetsDir() / "studio");
    ASSERT_TRUE(studioServer->bind(0));
    studioServer->listenInBackground();
    listUrl = studioServer->baseUrl() + "/Oyunlar.xml";
    load();
    panel->GamesPanel(true);
    // The count is part of the condition because settled() alone would also accept a panel that
    // has read nothing yet.
    ASSERT_TRUE(ads_test::stepUntil(rt, [&] { return settled() && panel->OyunSayisi > 0; }));
    std::vector<std::string> names;
    for (const auto& g : panel->Oyunlar)
        names.push_back(g.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Velqor Drive", "Harbor Run", "Sky Courier",
                                               "Pixel Farm"}));
    EXPECT_EQ(panel->Oyunlar[0].OyunAdres, "market://details?id=com.velqor.drive");
}

TEST_F(PanelTest, EntriesAndIconsThePanelCannotUse) {
    // Five entries give four buttons: the one without a store address is dropped, while a missing
    // name or a bad icon costs the entry only its name or its picture. The log numbers entries
    // from 1 and counts the dropped one, so the nameless entry is game 3.
    serve(gamesList(game("Broken Icon", icon("text"), "market://a") +
                    "<Oyun isim=\"No Store\"><IconAdres>" + icon("red") + "</IconAdres></Oyun>" +
                    "<Oyun><IconAdres>" + icon("missing") + "</IconAdres><OyunAdres>market://c" +
                    "</OyunAdres></Oyun>" + game("Fine", icon("blue"), "market://d") +
                    game("Huge", icon("huge"), "market://e")));
    load();
    LogCapture log;
    panel->GamesPanel(true);
    ASSERT_TRUE(ads_test::stepUntil(rt, [&] { return live(buttons) == 4; }));
    EXPECT_EQ(urls(),
              (std::vector<std::string>{"market://a", "market://c", "market://d", "market://e"}));
    EXPECT_EQ(log.count("game 2 (\"No Store\") lacks its icon or store address"), 1u);
    EXPECT_EQ(log.count("game 3 has no isim attribute"), 1u);
    // The three are "text", "missing" and "huge". The last is a valid picture followed by 3 MiB of
    // padding, which takes it past the 2 MiB limit (2 * 1024 * 1024 = 2097152).
    EXPECT_EQ(log.count("a placeholder stands in"), 3u) << "not a PNG, a 404, too large";
    EXPECT_EQ(log.count("larger than the limit of 2097152 bytes"), 1u);
    auto* placeholder = buttons->children()[0]->getComponent<Image>();
    ASSERT_TRUE(placeholder->sprite);
    EXPECT_EQ(placeholder->sprite->texture()->name(), "PlaceholderIcon");
    // Child 2 is "Fine", the fourth entry, because the dropped entry left no gap. Its real icon
    // shows that a failure before it does not stop the later downloads.
    EXPECT_NE(buttons->children()[2]->getComponent<Image>()->sprite->texture()->name(),
              "PlaceholderIcon");

    panel->GamesPanel(false);
    // Both elements are left open, so the download succeeds and the parsing fails. The log is
    // cleared so the counts below belong to this opening alone.
    serve("<Oyunlar><Oyun isim=\"x\">");
    log.clear();
    panel->GamesPanel(true);
    ASSERT_TRUE(ads_test::stepUntil(rt, [&] { return settled(); }));
    EXPECT_EQ(log.count("Games list: not a valid XML file"), 1u);
    // The count from the list shown before is not kept when the new one cannot be read.
    EXPECT_EQ(panel->OyunSayisi, 0);
    EXPECT_EQ(live(placeholders), 0);
}

// The promotion in a small garage scene of its own, with the menu beside it. The stored
// preferences are declared before the runtime and so outlive it.
struct PromotionTest : ::testing::Test, ads_test::StudioFixture {
    StoredPrefs::Scope prefs;
    Runtime rt;
    SonOyunReklamiGosterme* promo = nullptr;
    SceneObject* image = nullptr;
    SceneObject* button = nullptr;

    PromotionTest() {
        Browser::setHeadless(true);
        Browser::clearOpened();
        rt.registerScene("Garage", 1, [this](Scene& s) {
            Runtime::ActivationBatch batch(s.runtime());
            image = &s.create("ReklamImage");
            image->addComponent<Image>();
            button = &s.create("ReklamButton");
            // Starts switched off, so a button found active later was turned on by the promotion.
            button->setActive(false);
            promo = &s.create("Promotion").addComponent<SonOyunReklamiGosterme>();
            promo->ReklamImage_Obj = image;
            promo->ReklamButton_Obj = button;
            promo->settings = settings();
            // The garage menu knows this game's own store page.
            s.create("Canvas").addComponent<game::Menu>().settings = settings();
        });
    }
    // Serves the file, loads a fresh scene and waits until the promotion is done. The frame count
    // keeps the wait from ending before the check has had frames to start in. A failed ASSERT
    // leaves only this helper, so the calling test still runs its own checks.
    void run(const std::string& file) {
        serve(file);
        rt.loadSceneNow("Garage");
        ASSERT_TRUE(ads_test::stepUntil(rt, [&] {
            return rt.findService<WebService>()->activeCount() == 0 && !promo->isInternet &&
                   rt.time().frameCount() > 2;
        }));
    }
};

TEST_F(PromotionTest, AnotherGameGetsItsIconAndButton) {
    // The own game's entry comes first to show that ordinary games are passed over. The two
    // SonOyun differ in icon and address, so blue means the first was used and green would mean
    // the second.
    run(gamesList(game("Velqor Drive", icon("red"), "market://details?id=com.velqor.drive") +
                  lastGame(icon("blue"), "market://details?id=sky") +
                  lastGame(icon("green"), "market://second")));
    EXPECT_EQ(promo->OyunAdres, "market://details?id=sky") << "the first SonOyun";
    ASSERT_TRUE(image->getComponent<Image>()->sprite);
    EXPECT_EQ(image->getComponent<Image>()->sprite->texture()->getPixel(0, 0), Color(0, 0, 1, 1));
    EXPECT_TRUE(button->activeSelf());
    promo->OpenURL();
    EXPECT_EQ(Browser::opened(), std::vector<std::string>{"market://details?id=sky"});
}

TEST_F(PromotionTest, ButtonStaysOffForThisGameOrWhatCannotBeShown) {
    struct Case {
        const char* what;
        std::string file;
        bool iconShown;
        // Text expected in the single warning, or an empty string when no warning may appear.
        const char* logs;
    };
    // Only the first case shows its icon: the address equals this game's OyunURL, so the picture
    // is usable and just the button stays off. In the others the list or the icon fails, and
    // neither appears.
    const Case cases[] = {
        {"this game itself",
         gamesList(lastGame(icon("red"), "market://details?id=com.velqor.drive")), true, ""},
        {"no SonOyun", gamesList(game("A", icon("red"), "market://a")), false,
         "no SonOyun element"},
        {"SonOyun without its store address",
         gamesList("<SonOyun><IconAdres>" + icon("red") + "</IconAdres></SonOyun>"), false,
         "SonOyun lacks its icon or store address"},
        {"an icon that is not a picture", gamesList(lastGame(icon("text"), "market://x")), false,
         "is not a usable picture"},
        {"malformed", "<Oyunlar><SonOyun>", false, "not a valid XML file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so the counts start from zero.
        LogCapture log;
        run(c.file);
        EXPECT_EQ(image->getComponent<Image>()->sprite != nullptr, c.iconShown);
        EXPECT_FALSE(button->activeSelf());
        // `*c.logs` is the first character, which is zero for an empty string. The total must be 1
        // or 0, and the check below then shows that the one warning is the expected one.
        EXPECT_EQ(log.count("Games list: "), *c.logs ? 1u : 0u);
        if (*c.logs) {
            EXPECT_EQ(log.count(c.logs), 1u);
        }
    }
}

} // namespace
