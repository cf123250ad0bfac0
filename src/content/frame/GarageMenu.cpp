/*
 * Builds the garage's menu on a canvas: the main menu, the map list, the credits and the free
 * paint offer, the last three hidden at first. Each panel is handed back to game::Menu through its
 * object fields, and most buttons do no more than call a method on that menu. The handlers keep a
 * Ref to the menu and test it on each press, so a press after the menu is gone does nothing. Ad
 * buttons look up the ad object at the moment of the press instead.
 */
#include "content/frame/GarageMenu.h"
#include "content/SceneKit.h"

#include "content/ModeButtons.h"
#include "content/frame/PaintOffer.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFactory.h"
#include "game/ads/Admob_Button.h"
#include "game/frame/Menu.h"
#include "game/frame/SceneNames.h"

namespace content {

using namespace engine;

namespace {

const Color kPanel = Color::rgba8(16, 18, 26, 230);
const Color kDark = Color::rgba8(30, 34, 44, 220);
const Color kAccent = Color::rgba8(255, 196, 40, 235);

// Dark unless told otherwise; the accent colour is kept for the main action of a panel, START and
// WATCH VIDEO.
Button& menuButton(SceneObject& parent, const std::string& name, const std::string& text,
                   const ui::Place& place, Color color = kDark) {
    return content::colouredButton(parent, name, text, place, color, 28);
}

// The full-size image takes touches, so they don't fall through the gaps between the panel's
// buttons. Its name matters: rewardPanel finds the "Background" child by it.
SceneObject& backdrop(SceneObject& canvas, const std::string& name, Vector2 size) {
    SceneObject& panel = ui::panel(canvas, name, {.anchor = {0.5f, 0.5f}, .size = size});
    ui::image(panel, "Background", {.stretch = true}, kPanel).raycastTarget = true;
    return panel;
}

// Anchored to the middle of the panel's top edge, so a negative y moves the text down into the
// panel.
Text& title(SceneObject& panel, const std::string& text, float y, int size) {
    Text& t = ui::label(panel, "Title", text,
                        {.anchor = {0.5f, 1}, .position = {0, y}, .size = {700, 70}}, size);
    t.color = Color::white();
    return t;
}

SceneObject& mainMenu(SceneObject& canvas, Ref<game::Menu> menu) {
    SceneObject& panel = ui::panel(canvas, "MainMenu", {.stretch = true});
    // A veil over the frozen garage that also keeps touches off the hall.
    ui::image(panel, "Veil", {.stretch = true}, Color::rgba8(8, 10, 16, 150)).raycastTarget = true;
    Text& name = ui::label(panel, "Title", "VELQOR DRIVE",
                           {.anchor = {0.5f, 1}, .position = {0, -120}, .size = {900, 110}}, 76);
    name.color = kAccent;
    name.fontStyle = FontStyle::Bold;
    ui::label(panel, "Subtitle", "Pick a car. Paint it. Drive it.",
              {.anchor = {0.5f, 1}, .position = {0, -195}, .size = {900, 50}}, 30)
        .color = Color::white();
    onMenuClick(
        &menuButton(panel, "Start", "START", {.position = {0, 30}, .size = {360, 100}}, kAccent)
             .sceneObject(),
        menu, [](game::Menu& m) { m.StartButton(); });
    // Second row: two buttons 340 wide with centres 380 apart, which leaves a gap of 40. The third
    // row has three buttons of 220 at a spacing of 250, with gaps of 30.
    onMenuClick(&menuButton(panel, "CharactersButton", "CHARACTERS",
                            {.position = {-190, -100}, .size = {340, 80}})
                     .sceneObject(),
                menu, [](game::Menu& m) { m.ChangeScenetoCharacters(); });
    onMenuClick(
        &menuButton(panel, "FreePaint", "FREE PAINT", {.position = {190, -100}, .size = {340, 80}})
             .sceneObject(),
        menu, [](game::Menu& m) { m.ActivePassiveRewardVideoPanel(true); });
    onMenuClick(
        &menuButton(panel, "Credits", "CREDITS", {.position = {-250, -200}, .size = {220, 70}})
             .sceneObject(),
        menu, [](game::Menu& m) { m.Credits_ActivePasive(true); });
    onMenuClick(&menuButton(panel, "Rate", "RATE", {.position = {0, -200}, .size = {220, 70}})
                     .sceneObject(),
                menu, [](game::Menu& m) { m.Rate(); });
    onMenuClick(&menuButton(panel, "Exit", "EXIT", {.position = {250, -200}, .size = {220, 70}})
                     .sceneObject(),
                menu, [](game::Menu& m) { m.Exit(); });
    return panel;
}

SceneObject& credits(SceneObject& canvas, Ref<game::Menu> menu) {
    SceneObject& panel = backdrop(canvas, "CreditsPanel", {760, 460});
    title(panel, "Credits", -50, 40);
    ui::label(panel, "Names",
              "Velqor Drive\n\nGame design, code and art: the Velqor team\n"
              "Cars, characters, maps and music made in code\n\nThanks for playing!",
              {.anchor = {0.5f, 0.5f}, .position = {0, -20}, .size = {680, 260}}, 26)
        .color = Color::white();
    onMenuClick(&menuButton(panel, "CreditsClose", "X",
                            {.anchor = {1, 1}, .position = {-40, -40}, .size = {60, 60}})
                     .sceneObject(),
                menu, [](game::Menu& m) { m.Credits_ActivePasive(false); });
    // Starts hidden; CREDITS in the main menu passes true to the same method that the X button
    // calls with false.
    panel.setActive(false);
    return panel;
}

SceneObject& rewardPanel(SceneObject& canvas, Ref<game::Menu> menu) {
    // The lookup below is used without a null check, so it depends on backdrop() having made an
    // Image named "Background". Setting its alpha to 1 replaces the 230 of 255 that the other
    // panels keep.
    SceneObject& panel = backdrop(canvas, "RewardVideoPanel", {760, 380});
    // Opaque: the menu's buttons behind it must not read through its words.
    panel.transform().find("Background")->sceneObject().getComponent<Image>()->color.a = 1;
    auto& words = panel.addComponent<PaintOffer>();
    // Both labels start with the texts for 0 and are handed to the PaintOffer component, which
    // needs the pointers to reach them later.
    words.title = &title(panel, PaintOffer::titleFor(0), -50, 40);
    Text& offer = ui::label(panel, "Offer", PaintOffer::offerFor(0),
                            {.anchor = {0.5f, 0.5f}, .position = {0, 20}, .size = {680, 80}}, 28);
    offer.color = Color::white();
    words.offer = &offer;
    menuButton(panel, "WatchVideo", "WATCH VIDEO", {.position = {0, -90}, .size = {360, 90}},
               kAccent)
        .addListener([](Button&) {
            // Looked up on each press, so the ad object need not exist while the menu is being
            // built; without one the press has no effect. The handler itself leaves the panel
            // open.
            if (auto* ads = Runtime::current().findObjectOfType<game::Admob_Button>())
                ads->ShowRewardedVideo();
        });
    onMenuClick(&menuButton(panel, "CloseRewardPanel", "X",
                            {.anchor = {1, 1}, .position = {-40, -40}, .size = {60, 60}})
                     .sceneObject(),
                menu, [](game::Menu& m) { m.ActivePassiveRewardVideoPanel(false); });
    panel.setActive(false);
    return panel;
}

/// The map list: one button per map, each named after its scene.
SceneObject& mapList(SceneObject& canvas, Ref<game::Menu> menu) {
    SceneObject& panel = backdrop(canvas, "Scenes", {760, 420});
    title(panel, "Where to?", -45, 36);
    // Must stay in the order of the scene names from kAll[2] on, since label i is paired with
    // kAll[2 + i].
    const char* labels[] = {"CITY", "FOREST", "DESERT", "SNOWY MOUNTAINS"};
    for (int i = 0; i < 4; ++i) {
        std::string scene(game::scenes::kAll[2 + i]);
        // Fills a grid of two by two, row by row: i = 2 gives x = -180 and y = -90, the left of
        // the lower row.
        float x = (i % 2 == 0) ? -180.0f : 180.0f;
        float y = (i < 2) ? 30.0f : -90.0f;
        Button& b = menuButton(panel, scene, labels[i], {.position = {x, y}, .size = {320, 90}});
        // OpenScene takes the pressed button, which onMenuClick's callback can't pass on, so this
        // listener is written out. The scene travels as the button's name, so renaming a button
        // would change what OpenScene is given.
        b.addListener([menu](Button& pressed) {
            if (game::Menu* m = menu.get())
                m->OpenScene(pressed);
        });
        b.addListener(askInterstitial);
    }
    onMenuClick(&menuButton(panel, "ScenesBack", "X",
                            {.anchor = {1, 1}, .position = {-40, -40}, .size = {60, 60}})
                     .sceneObject(),
                menu, [](game::Menu& m) { m.Scenes_Passive(); });
    addModeButtons(panel);
    panel.setActive(false);
    return panel;
}

} // namespace

// Has the signature of a button listener, so it can be added to any button directly. Without an ad
// object in the scene it does nothing.
void askInterstitial(Button& button) {
    if (auto* ads = Runtime::current().findObjectOfType<game::Admob_Button>())
        ads->ShowInterstitial(button);
}

// Takes a plain function pointer, so the lambdas passed in can't capture anything; what they need
// must come from the menu. A null button, or an object without a Button component, is skipped
// silently and gets no listener.
void onMenuClick(SceneObject* button, Ref<game::Menu> menu, void (*fn)(game::Menu&)) {
    if (auto* b = button ? button->getComponent<Button>() : nullptr)
        b->addListener([menu, fn](Button&) {
            if (game::Menu* m = menu.get())
                fn(*m);
        });
}

// The handlers hold only the menu's Ref and run on a press, so the panels can be wired before
// these fields are set. The credits and the paint offer are built after the main menu because they
// open over it.
void buildGarageMenu(SceneObject& canvas, game::Menu& menu) {
    Ref<game::Menu> ref(menu);
    menu.Scenes_Obj = &mapList(canvas, ref);
    menu.Menu_Obj = &mainMenu(canvas, ref);
    menu.Credits_Obj = &credits(canvas, ref);
    menu.rewardVideoPanel = &rewardPanel(canvas, ref);
}

} // namespace content
