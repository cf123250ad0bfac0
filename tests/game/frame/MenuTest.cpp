// The garage menu: the first allowance on a fresh install, the four garage states, paying
// for the paint workshop and the character scene with rewarded videos on and off, the map
// buttons' fade, and the time scale after a map.
#include "game/frame/Menu.h"

#include "engine/core/Runtime.h"
#include "engine/io/StoredPrefs.h"
#include "engine/platform/App.h"
#include "engine/platform/Browser.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/ReklamSikligiAyarlama.h"
#include "game/frame/BlackScreen.h"
#include "game/paint/PaintCar.h"
#include "game/world/CharacterMenu.h"
#include "game/world/Characters.h"
#include "game/world/HumanController.h"

#include <gtest/gtest.h>

using namespace engine;
using game::Menu;
using game::PaintCar;

namespace {

// Exact in binary, so 128 steps make exactly the 2 s that a fade to a map takes.
constexpr float kDt = 1.0f / 64;

// Builds a Garage with the objects the menu is wired to. `prefs` is declared before `rt`, so it
// outlives the runtime and everything in it.
struct MenuTest : ::testing::Test {
    StoredPrefs::Scope prefs;
    Runtime rt;
    Menu* menu = nullptr;
    Text* count = nullptr;

    MenuTest() {
        // Runs again on each load of the Garage and overwrites `menu` and `count`. Read them anew
        // after `load()`; a copy taken earlier belongs to the previous scene.
        rt.registerScene("Garage", 1, [this](Scene& s) {
            SceneObject& canvas = s.create("Canvas");
            menu = &canvas.addComponent<Menu>();
            auto panel = [&](const char* name, bool shown) {
                SceneObject& o = canvas.createChild(name);
                o.setActive(shown);
                return &o;
            };
            menu->Menu_Obj = panel("MainMenu", true);
            // Starts shown, like the phone below, so that finding both hidden after the first
            // frame proves that the menu hid them.
            menu->HumanControllers_Obj = panel("HumanControllers", true);
            menu->Credits_Obj = panel("CreditsPanel", false);
            menu->Scenes_Obj = panel("Scenes", false);
            menu->CarPaint_Obj = panel("CarPaint", false);
            menu->PhonoSystem_Obj = panel("Phone", true);
            menu->rewardVideoPanel = panel("RewardVideoPanel", false);
            SceneObject& holder = s.create("Characters");
            holder.addComponent<game::Characters>();
            holder.createChild("Ada");
            holder.createChild("Burak");
            menu->Characters_Obj = &holder;
            SceneObject& black = s.create("FadeOut");
            black.addComponent<Image>();
            black.addComponent<game::BlackScreen>();
            // Inactive until the menu starts a fade, so `shown(menu->Black)` tells whether a fade
            // was started.
            black.setActive(false);
            menu->Black = &black;
            auto& paint = menu->CarPaint_Obj->addComponent<PaintCar>();
            count = &s.create("PaintCount").addComponent<Text>();
            paint.PaintCount_Text = count;
            menu->paintCar = &paint;
            auto settings = std::make_shared<game::Settings>();
            settings->OyunURL = "https://store.example/velqor";
            menu->settings = settings;
        });
        // Empty scenes are enough as targets: the tests only look at the name of the active scene
        // or of the one asked for.
        for (const char* map : {"Desert", "Characters"})
            rt.registerScene(map, 4, [](Scene&) {});
        load();
    }
    // The step after the load gives the new menu its first frame, in which it sets up its panels,
    // before a test looks at them.
    void load() {
        rt.loadSceneNow("Garage");
        rt.step(kDt);
    }
    // An unset reference counts as not shown. It reads the object's own flag, not those of its
    // parents.
    bool shown(Ref<SceneObject>& o) { return o && o->activeSelf(); }
    // Reads the stored number, which the tests compare separately from the text on the screen.
    int allowance() { return StoredPrefs::GetInt(PaintCar::kCountKey); }
};

// The constructor has already loaded the Garage once with nothing stored, and that load gave the
// one use and set the `BoyamaBaslangic` mark. With the mark set, the second load must leave the
// count alone. The text pads it to two digits, so 3 reads "03".
TEST_F(MenuTest, AFreshInstallGetsOneUseAndALaterStartKeepsTheCount) {
    EXPECT_EQ(allowance(), 1);
    EXPECT_EQ(StoredPrefs::GetInt("BoyamaBaslangic"), 1);
    EXPECT_EQ(count->text, "01");
    StoredPrefs::SetInt(PaintCar::kCountKey, 3);
    load();
    EXPECT_EQ(allowance(), 3);
    EXPECT_EQ(count->text, "03");
}

// One long walk: each step starts from the state the previous one left, so the order of the calls
// matters.
TEST_F(MenuTest, TheGarageGoesThroughItsStates) {
    // Menu: the panel over a frozen garage, the store link from the settings.
    EXPECT_TRUE(shown(menu->Menu_Obj));
    EXPECT_FALSE(shown(menu->HumanControllers_Obj));
    EXPECT_FALSE(shown(menu->PhonoSystem_Obj));
    EXPECT_EQ(menu->oyunURL, "https://store.example/velqor");
    menu->Credits_ActivePasive(true);
    EXPECT_TRUE(shown(menu->Credits_Obj));
    menu->Credits_ActivePasive(false);
    menu->ActivePassiveRewardVideoPanel(true);
    EXPECT_TRUE(shown(menu->rewardVideoPanel));
    menu->ActivePassiveRewardVideoPanel(false);

    menu->StartButton(); // Walking
    EXPECT_FALSE(shown(menu->Menu_Obj));
    EXPECT_TRUE(shown(menu->HumanControllers_Obj));
    EXPECT_TRUE(shown(menu->PhonoSystem_Obj));
    // Asserted, because the next line dereferences it.
    ASSERT_TRUE(Menu::Player_Obj);
    EXPECT_EQ(Menu::Player_Obj->tag(), "Player");

    menu->Enter(); // Map list
    EXPECT_TRUE(shown(menu->Scenes_Obj));
    EXPECT_FALSE(shown(menu->PhonoSystem_Obj));
    menu->Scenes_Passive();
    EXPECT_FALSE(shown(menu->Scenes_Obj));
    EXPECT_TRUE(shown(menu->PhonoSystem_Obj));

    // Two uses, so that spending one leaves a count other than zero: 2 becomes 1, in the store and
    // in the text.
    StoredPrefs::SetInt(PaintCar::kCountKey, 2);
    menu->Paint(); // Painting, one use spent
    EXPECT_TRUE(shown(menu->CarPaint_Obj));
    EXPECT_FALSE(shown(menu->PhonoSystem_Obj));
    EXPECT_FALSE(shown(menu->HumanControllers_Obj));
    EXPECT_FALSE(shown(Menu::Player_Obj));
    EXPECT_EQ(allowance(), 1);
    EXPECT_EQ(count->text, "01");
    menu->PaintBack(); // Walking again
    EXPECT_FALSE(shown(menu->CarPaint_Obj));
    EXPECT_TRUE(shown(menu->PhonoSystem_Obj));
    EXPECT_TRUE(shown(menu->HumanControllers_Obj));
    EXPECT_TRUE(shown(Menu::Player_Obj));

    // The list of opened links is shared by the whole process; emptied here, it can only hold the
    // link that `Rate()` opens.
    Browser::clearOpened();
    menu->Rate();
    ASSERT_EQ(Browser::opened().size(), 1u);
    EXPECT_EQ(Browser::opened()[0], "https://store.example/velqor");
    // A running total that other tests may have raised, so only the difference is checked.
    const int quits = App::quitCount();
    menu->Exit();
    EXPECT_EQ(App::quitCount(), quits + 1);
}

// Both ways out of the garage draw on the same allowance. With videos on, a use is needed and
// spent; with videos off, nothing is checked or spent.
TEST_F(MenuTest, PaintingAndTheCharacterSceneArePaidForWhileRewardedVideosAreOn) {
    struct Case {
        bool videos;
        int allowance;
        bool painting; // else the character scene
        bool goes;
        int after;
    };
    // {true, 2, true, true, 1}: videos on and two uses, so painting opens and one use is left.
    // {true, 0, ...} is refused and stays at 0. {false, 5, true, true, 5} opens and keeps all
    // five.
    const Case cases[] = {
        {true, 0, true, false, 0}, {true, 0, false, false, 0}, {true, 2, true, true, 1},
        {true, 1, false, true, 0}, {false, 0, true, true, 0},  {false, 0, false, true, 0},
        {false, 5, true, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "videos " << c.videos << ", allowance " << c.allowance
                                          << (c.painting ? ", paint" : ", chars"));
        load();
        // These are statics and survive the load, so each row sets them again; otherwise a row
        // that is refused could see the scene name left by the row before it.
        game::ReklamSikligiAyarlama::VideoOnOff = c.videos;
        game::CharacterMenu::isComeOtherScene = false;
        game::BlackScreen::SceneName.clear();
        // Written after the load, when the menu has already had its first frame; `Paint()` and
        // `ChangeScenetoCharacters()` then have to go by this number.
        StoredPrefs::SetInt(PaintCar::kCountKey, c.allowance);
        menu->StartButton();
        if (c.painting) {
            menu->Paint();
            EXPECT_EQ(shown(menu->CarPaint_Obj), c.goes);
            EXPECT_EQ(shown(menu->HumanControllers_Obj), !c.goes) << "dropped: nothing changes";
        } else {
            menu->ChangeScenetoCharacters();
            EXPECT_EQ(shown(menu->Black), c.goes);
            EXPECT_EQ(game::CharacterMenu::isComeOtherScene, c.goes);
            EXPECT_EQ(game::BlackScreen::SceneName, c.goes ? "Characters" : "");
        }
        EXPECT_EQ(allowance(), c.after);
    }
}

TEST_F(MenuTest, AMapButtonFadesOutAndLoadsItsMapTwoSecondsLater) {
    menu->StartButton();
    menu->Enter();
    // The button's object carries the name of the map, and `OpenScene` takes the scene to load
    // from it.
    SceneObject& desert = rt.createObject("Desert");
    Button& button = desert.addComponent<Button>();
    menu->OpenScene(button);
    EXPECT_EQ(game::BlackScreen::SceneName, "Desert");
    EXPECT_TRUE(shown(menu->Black));
    // 127/64 s is just under two seconds, so the Garage must still be there; the next step makes
    // it 2 s.
    for (int i = 0; i < 127; ++i)
        rt.step(kDt);
    EXPECT_EQ(rt.activeScene().name(), "Garage");
    rt.step(kDt);
    EXPECT_EQ(rt.activeScene().name(), "Desert");
}

TEST_F(MenuTest, ComingBackToTheGarageRunsTimeAtFullSpeed) {
    // A slow speed left behind by a map. The time scale belongs to the runtime, not the scene, so
    // it would carry over if the Garage did not reset it.
    rt.time().timeScale = 0.25f;
    load();
    EXPECT_FLOAT_EQ(rt.time().timeScale, 1.0f);
    EXPECT_TRUE(shown(menu->Menu_Obj)) << "and shows the menu again";
}

} // namespace
