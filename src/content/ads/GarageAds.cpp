/*
 * Builds the ad side of the garage: a manager object with the ad components, the reward button,
 * the promotion corner and the games panel, all fed from one shared Settings resource. Buttons
 * reach the components through guarded Refs, and separate visibility rules hide the reward button
 * and the corner while certain panels are open. Those panels and the start button are found by
 * name while building, so the canvas must already hold them. Maps get only a manager with the
 * banner component.
 */
#include "content/ads/GarageAds.h"
#include "content/SceneKit.h"

#include "content/ads/ShownWhileHidden.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Contrast.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/UiFactory.h"
#include "game/ads/Admob_Ads.h"
#include "game/ads/Admob_Button.h"
#include "game/ads/OyunGosterme.h"
#include "game/ads/ReklamSikligiAyarlama.h"
#include "game/ads/SonOyunReklamiGosterme.h"
#include "game/ads/gameButton.h"
#include "game/frame/Settings.h"
#include "game/paint/PaintCar.h"

#include <string_view>

namespace content {

using namespace engine;

namespace {

const Color kPanel = Color::rgba8(16, 18, 26, 235);
const Color kTile = Color::rgba8(44, 48, 60, 255);
const Color kAccent = Color::rgba8(232, 160, 40, 255);
// Shared by both tile templates and both grids, so a game's icon covers its placeholder exactly.
constexpr Vector2 kCell{170, 170};

std::shared_ptr<const game::Settings> settingsOf(Runtime& rt) {
    return rt.resources().load<game::Settings>("Settings");
}

// Searches depth first: a child's whole subtree comes before its next sibling, and the first match
// wins. The root itself is not tested, active state is ignored, so hidden panels are found, and
// null means no match.
SceneObject* findUnder(SceneObject& root, std::string_view name) {
    for (const auto& child : root.children()) {
        if (child->name() == name)
            return child.get();
        if (SceneObject* found = findUnder(*child, name))
            return found;
    }
    return nullptr;
}

/// The garage's ad buttons: bold labels a little smaller than the menu's.
Button& adButton(SceneObject& parent, const std::string& name, const std::string& text,
                 const ui::Place& place, Color color) {
    return content::colouredButton(parent, name, text, place, color, 24, true);
}

/// A grey tile with a darker frame: what an icon image shows before its icon arrives.
SpritePtr emptyTile() {
    constexpr int n = 32;
    auto tex = std::make_shared<Texture>(n, n, TextureFormat::RGBA32, "EmptyTile");
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // The frame is two pixels wide: columns and rows 0, 1, 30 and 31 of the 32.
            bool frame = x < 2 || y < 2 || x >= n - 2 || y >= n - 2;
            tex->setPixel(x, y, frame ? Color::rgba8(90, 96, 110) : kTile);
        }
    tex->apply();
    return Sprite::fromTexture(tex);
}

/// The game button: the icon, which opens the game's store page when tapped.
SceneObject& gameButtonTemplate(Runtime& rt) {
    // The template outlives the scene that made it, so a later garage takes the registered one
    // instead of adding a second.
    if (SceneObject* t = rt.resources().loadTemplate("Ads/GameButton"))
        return *t;
    SceneObject& t = rt.createTemplate("GameButton");
    t.addComponent<RectTransform>().place({0.5f, 0.5f}, {0, 0}, kCell);
    t.addComponent<Image>();
    // The listener captures nothing and asks the pressed button's own object for its link, so each
    // copy of the template opens its own game. The lookup happens at the press, which is why
    // gameButton may be added afterwards.
    t.addComponent<Button>().addListener([](Button& b) {
        if (auto* link = b.sceneObject().getComponent<game::gameButton>())
            link->OpenURL();
    });
    t.addComponent<game::gameButton>();
    rt.resources().addTemplate("Ads/GameButton", t);
    return t;
}

/// The loading placeholder: a dark tile saying so.
SceneObject& loadingTemplate(Runtime& rt) {
    // Registered once and reused, like the game button.
    if (SceneObject* t = rt.resources().loadTemplate("Ads/Loading"))
        return *t;
    SceneObject& t = rt.createTemplate("LoadingButton");
    t.addComponent<RectTransform>().place({0.5f, 0.5f}, {0, 0}, kCell);
    t.addComponent<Image>().color = kTile;
    ui::label(t, "Text", "Loading...", {.stretch = true}, 24).color = Color::gray();
    rt.resources().addTemplate("Ads/Loading", t);
    return t;
}

// Four columns need 4 * 170 + 3 * 30 = 770 of the panel's 800 units. Two full-size rows would need
// 10 + 170 + 30 + 170 = 380 units against a height of 270, so the shrinking already matters at the
// second row.
GridLayout& grid(SceneObject& panel) {
    auto& g = panel.addComponent<GridLayout>();
    g.cellSize = kCell;
    g.spacing = {30, 30};
    g.columns = 4;
    g.paddingTop = 10;
    g.shrinkToFit = true; // the studio's list may name more games than two rows of four
    return g;
}

game::OyunGosterme& addGamesPanel(Runtime& rt, SceneObject& canvas,
                                  const std::shared_ptr<const game::Settings>& settings) {
    SceneObject& panel = ui::panel(canvas, "GamesPanel", {.stretch = true});
    ui::image(panel, "Veil", {.stretch = true}, Color::rgba8(8, 10, 16, 170));
    SceneObject& box = ui::panel(panel, "Box", {.size = {860, 400}});
    ui::image(box, "Background", {.stretch = true}, kPanel);
    Text& title = ui::label(box, "Title", "MORE GAMES",
                            {.anchor = {0.5f, 1}, .position = {0, -50}, .size = {600, 60}}, 38);
    title.color = Color::white();
    title.fontStyle = FontStyle::Bold;
    Text& none = ui::label(box, "NoInternet", "No Internet", {.size = {600, 80}}, 34);
    none.color = Color::rgba8(235, 110, 90);
    none.sceneObject().setActive(false);
    // The buttons cover the placeholders cell for cell as the icons come in.
    ui::Place games{
        .anchor = {0.5f, 1}, .position = {0, -110}, .size = {800, 270}, .pivot = {0.5f, 1}};
    // The order counts: the later panel is drawn on top, so swapping these two lines would lay the
    // placeholders over the icons.
    grid(ui::panel(box, "LoadingButtonsPanel", games));
    grid(ui::panel(box, "OyunlarimPanel", games));

    auto& shows = panel.addComponent<game::OyunGosterme>();
    shows.butonPrefab = &gameButtonTemplate(rt);
    shows.loadingPrefab = &loadingTemplate(rt);
    shows.gamesPanel = &panel;
    shows.NoInternet_Text = &none.sceneObject();
    // grid returns the layout and not its object, so both panels are looked up again; the names
    // must match those given above.
    shows.OyunlarimPanel = findUnder(box, "OyunlarimPanel");
    shows.LoadingButtonsPanel = findUnder(box, "LoadingButtonsPanel");
    shows.settings = settings;

    Ref<game::OyunGosterme> ref(shows);
    adButton(box, "CloseGamesPanel", "X",
             {.anchor = {1, 1}, .position = {-40, -40}, .size = {60, 60}}, kTile)
        .addListener([ref](Button&) {
            if (auto* s = ref.get())
                s->GamesPanel(false);
        });
    // Hidden once everything is wired. The component sits on the panel it hides, so opening has to
    // come from outside, from the "MORE GAMES" button.
    panel.setActive(false);
    return shows;
}

/// Shows `target` only while none of the named panels under `canvas` is shown.
void hideWith(SceneObject& canvas, SceneObject& target, std::initializer_list<const char*> names) {
    // The rule lives on a sibling of the target, because on the target it would be switched off
    // together with it. "RewardButton" gets "RewardButtonVisibility". The target must have a
    // parent.
    auto& rule =
        target.parent()->createChild(target.name() + "Visibility").addComponent<ShownWhileHidden>();
    rule.target = &target;
    // Names are resolved now: a panel that is missing, or is added later, has no effect on the
    // target.
    for (const char* name : names)
        if (SceneObject* p = findUnder(canvas, name))
            rule.panels.emplace_back(p);
}

/// The start button asks for an interstitial too (the map buttons and the workshop's save
/// button ask where they are built).
void bindInterstitials(SceneObject& canvas, game::Admob_Button& ads) {
    // Adds to whatever the start button already does; without a "Start" object or its Button
    // nothing is bound.
    Ref<game::Admob_Button> ref(ads);
    if (SceneObject* start = findUnder(canvas, "Start"))
        if (auto* b = start->getComponent<Button>())
            b->addListener([ref](Button& pressed) {
                if (auto* a = ref.get())
                    a->ShowInterstitial(pressed);
            });
}

} // namespace

void buildGarageAds(Scene& s, SceneObject& canvas) {
    Runtime& rt = s.runtime();
    // Loaded once and shared by the components below, so they all read the same settings.
    auto settings = settingsOf(rt);

    SceneObject& manager = s.create("AdsManager");
    manager.addComponent<game::ReklamSikligiAyarlama>().settings = settings;
    auto& banner = manager.addComponent<game::Admob_Ads>();
    banner.settings = settings;
    banner.Testmod = true;
    auto& ads = manager.addComponent<game::Admob_Button>();
    ads.settings = settings;
    ads.Testmod = true;
    // `true` includes hidden objects, so the paint component is found even while its panel is
    // closed.
    ads.carPaint = canvas.getComponentInChildren<game::PaintCar>(true);
    Ref<game::Admob_Button> adsRef(ads);
    bindInterstitials(canvas, ads);

    // The rewarded video for paint (the reward panel's offer calls it too).
    Button& reward =
        adButton(canvas, "RewardButton", "+1 PAINT",
                 {.anchor = {1, 1}, .position = {-85, -50}, .size = {150, 64}}, kAccent);
    auto watch = [adsRef](Button&) {
        if (auto* a = adsRef.get())
            a->ShowRewardedVideo();
    };
    reward.addListener(watch);
    // The reward button gives way while the "CarPaint" panel is open.
    hideWith(canvas, reward.sceneObject(), {"CarPaint"});

    // The promotion corner: more games, and the studio's latest game.
    SceneObject& corner = ui::panel(
        canvas, "Promotion", {.anchor = {0, 1}, .position = {110, -170}, .size = {180, 300}});
    // Made after the corner so that it is drawn over it, and before the hideWith call at the end,
    // which looks for "GamesPanel".
    auto& games = addGamesPanel(rt, canvas, settings);
    Ref<game::OyunGosterme> gamesRef(games);
    adButton(corner, "MoreGames", "MORE GAMES",
             {.anchor = {0.5f, 1}, .position = {0, -32}, .size = {180, 64}},
             Color::rgba8(40, 96, 176))
        .addListener([gamesRef](Button&) {
            if (auto* g = gamesRef.get())
                g->GamesPanel(true);
        });
    Image& icon = ui::image(corner, "ReklamImage", {.position = {0, -10}, .size = {130, 130}});
    // Fills the space until a real icon is set.
    icon.sprite = emptyTile();
    // Only the button below reacts to a tap; the picture takes none.
    icon.raycastTarget = false;
    Button& play = adButton(corner, "ReklamButton", "NEW GAME!",
                            {.anchor = {0.5f, 0}, .position = {0, 45}, .size = {170, 56}}, kAccent);
    auto& promo = manager.addComponent<game::SonOyunReklamiGosterme>();
    // The component gets the objects themselves, so it can still reach the button while that is
    // hidden.
    promo.ReklamImage_Obj = &icon.sceneObject();
    promo.ReklamButton_Obj = &play.sceneObject();
    promo.settings = settings;
    Ref<game::SonOyunReklamiGosterme> promoRef(promo);
    play.addListener([promoRef](Button&) {
        if (auto* p = promoRef.get())
            p->OpenURL();
    });
    // Starts hidden, after its listener and the promotion component are connected.
    play.sceneObject().setActive(false);
    hideWith(canvas, corner, {"Scenes", "CarPaint", "GamesPanel"});
}

// Each map makes its own manager, with no rewards, interstitials or promotion on it.
void buildMapAds(Scene& s) {
    auto& banner = s.create("AdsManager").addComponent<game::Admob_Ads>();
    banner.settings = settingsOf(s.runtime());
    banner.Testmod = true;
}

} // namespace content
