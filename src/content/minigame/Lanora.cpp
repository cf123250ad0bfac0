/*
 * Builds the whole mini-game in code: a world of road, cars and end line, one object that carries
 * the managers and game states, and the interface screens. The world is not drawn straight to the
 * display; its own camera renders it into a texture, which an image on the game screen shows.
 * buildLanora is the centre: it makes the world first, then the managers, then the screens,
 * because each step stores references to objects from the earlier ones. The activation batch holds
 * back the components' hooks until those references are set. buildLanoraScene wraps the same
 * content in a phone body on a canvas of its own.
 */
#include "content/minigame/Lanora.h"

#include "content/SceneKit.h"
#include "content/minigame/LanoraArt.h"
#include "content/minigame/LanoraSounds.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UiFactory.h"
#include "game/minigame/AnalyticsManager.h"
#include "game/minigame/AudioManager.h"
#include "game/minigame/CameraManager.h"
#include "game/minigame/CameraShake.h"
#include "game/minigame/Car.h"
#include "game/minigame/ColorManager.h"
#include "game/minigame/Constants.h"
#include "game/minigame/ContinueButton.h"
#include "game/minigame/DifficultyManager.h"
#include "game/minigame/GameBackButton.h"
#include "game/minigame/GameManager.h"
#include "game/minigame/GameOverPopUp.h"
#include "game/minigame/GameOverState.h"
#include "game/minigame/GamePlayState.h"
#include "game/minigame/HomeButton.h"
#include "game/minigame/InGameUI.h"
#include "game/minigame/LaneTouch.h"
#include "game/minigame/MainMenu.h"
#include "game/minigame/Managers.h"
#include "game/minigame/MenuState.h"
#include "game/minigame/Obstacle.h"
#include "game/minigame/PlayerInputManager.h"
#include "game/minigame/PlayerStats.h"
#include "game/minigame/PlayerStatsButton.h"
#include "game/minigame/PopUp.h"
#include "game/minigame/RestartButton.h"
#include "game/minigame/ScoreManager.h"
#include "game/minigame/ScreensFollowWorld.h"
#include "game/minigame/ScrollScript.h"
#include "game/minigame/SettingsButton.h"
#include "game/minigame/SettingsMenu.h"
#include "game/minigame/SoundButton.h"
#include "game/minigame/SpawnManager.h"
#include "game/minigame/StatsUI.h"
#include "game/minigame/UIManager.h"

#include <algorithm>
#include <cmath>

namespace content {

using namespace engine;
namespace mg = game::minigame;

namespace {

// Colours of the two sides and of the interface.
const Color kRed{0.96f, 0.30f, 0.38f, 1};
const Color kBlue{0.25f, 0.67f, 0.98f, 1};
const Color kInk{0.10f, 0.11f, 0.18f, 1};
const Color kCard{0.97f, 0.96f, 0.99f, 1};
const Color kAccent{1.0f, 0.78f, 0.25f, 1};

// The view's lower edge is kCarY - kViewBottomBelowCars = -8.3, so the end line at -10.8 lies out
// of sight below it. Moving the cars or the view means checking that this still holds.
constexpr float kCarY = -6.6f;
constexpr float kEndY = -10.8f;
constexpr float kRoadHalfWidth = 5.4f;
constexpr float kMaxViewHalfHeight = 9.6f;
constexpr float kViewBottomBelowCars = 1.7f;

// Font sizes are given for a 540-unit-tall screen and scaled to the screen being filled
// (set once at the start of buildLanora; content is built on the main thread).
float fontScale = 1.0f;
// The floor of 9 keeps small labels readable on a small screen: at a scale of 0.4, size 18 would
// round to 7 and becomes 9, while size 44 becomes 18.
int fontSize(int size) {
    return std::max(9, static_cast<int>(std::lround(static_cast<float>(size) * fontScale)));
}

// The track camera draws this layer alone, so a world object with a sprite or particles that
// misses this call will not appear in the picture.
void onLayer(SceneObject& o) {
    o.setLayer(kLanoraLayer);
}

// --- obstacle templates, made once per run and shared by every phone ---------------------

SceneObject& obstacleTemplate(Runtime& rt, const std::string& name, bool red, int type) {
    // The name is the whole cache key. Once a template is stored, red and type are ignored, so
    // each mix of colour and type needs a name of its own.
    const std::string path = "Lanora/" + name;
    if (SceneObject* t = rt.resources().loadTemplate(path))
        return *t;
    SceneObject& t = rt.createTemplate(name);
    onLayer(t);
    auto& sprite = t.addComponent<SpriteRenderer>();
    sprite.sprite = type == mg::LET_GO ? lanora::catchSprite() : lanora::dodgeSprite();
    sprite.color = red ? kRed : kBlue;
    sprite.sortingOrder = 5;
    // The collider follows the look of the type: a circle for LET_GO, a box for the other.
    if (type == mg::LET_GO)
        t.addComponent<CircleCollider2D>().radius = 0.68f;
    else
        t.addComponent<BoxCollider2D>().size = {1.32f, 1.32f};
    // Kinematic bodies are not moved by gravity or by collisions, so their motion is left to code.
    t.addComponent<Rigidbody2D>().bodyType = Rigidbody2D::Kinematic;
    t.addComponent<mg::Obstacle>().myType = type;

    // The burst is a child of the template, so each obstacle made from it brings its own. It does
    // not start by itself; something has to play it.
    SceneObject& hit = t.createChild("Hit");
    onLayer(hit);
    auto& p = hit.addComponent<ParticleSystem>();
    p.autoPlay = false;
    p.looping = false;
    // At 120 a second for 0.15 seconds a burst has about 18 particles, well under the limit of 40
    // set below.
    p.duration = 0.15f;
    p.emissionRate = 120;
    p.startLifetime = 0.5f;
    p.startSpeed = 5;
    p.startSize = 0.35f;
    p.shape = ParticleShape::Sphere;
    p.radius = 0.4f;
    p.startColor = sprite.color;
    // The same colour with zero alpha, so the particles fade out instead of changing hue.
    p.endColor = Color(sprite.color.r, sprite.color.g, sprite.color.b, 0);
    p.maxParticles = 40;
    // Stored under the path looked up at the top, which is what lets the next call return early.
    rt.resources().addTemplate(path, t);
    return t;
}

// --- the world -------------------------------------------------------------------------

SceneObject& sprite(SceneObject& parent, const std::string& name, SpritePtr s, Vector3 local,
                    int order, Color tint = Color::white()) {
    SceneObject& o = parent.createChild(name);
    onLayer(o);
    o.transform().setLocalPosition(local);
    auto& r = o.addComponent<SpriteRenderer>();
    r.sprite = std::move(s);
    r.sortingOrder = order;
    r.color = tint;
    return o;
}

mg::Car& car(SceneObject& world, const std::string& name, bool red) {
    // kTrackOffsetX is added to the lanes here and to the camera, the road and the end line
    // elsewhere. All of them must use it, or the cars would stand beside the road.
    const float left = (red ? mg::Constants::LL : mg::Constants::RL) + mg::Constants::kTrackOffsetX;
    const float right =
        (red ? mg::Constants::LR : mg::Constants::RR) + mg::Constants::kTrackOffsetX;
    // Red starts in its right lane and blue in its left one. Order 10 draws them over the
    // obstacles at 5 and the road at -10.
    SceneObject& o =
        sprite(world, name, lanora::carSprite(red), {red ? right : left, kCarY, 0}, 10);
    o.setTag("CAR");
    o.addComponent<BoxCollider2D>().size = {1.3f, 2.35f};
    o.addComponent<Rigidbody2D>().bodyType = Rigidbody2D::Kinematic;
    auto& c = o.addComponent<mg::Car>();
    c.leftLane = left;
    c.rightLane = right;
    c.moveInterval = 0.14f;
    c.rotationInterval = 0.07f;
    return c;
}

// The camera fits the road's width to the screen (or the track's height on a tall narrow
// screen) and keeps the cars near the bottom; it draws into a picture of the screen's shape.
Camera& trackCamera(SceneObject& world, Vector2 screenSize) {
    // A screen without height would divide by zero, so it counts as 9:16.
    const float aspect = screenSize.y > 0 ? screenSize.x / screenSize.y : 0.5625f;
    // At 9:16 both limits meet: 5.4 / 0.5625 = 9.6. A wider screen of aspect 0.75 gets 7.2 and
    // shows the full road width, while a narrower one stays at 9.6 and loses a little at the
    // sides.
    const float halfHeight = std::min(kMaxViewHalfHeight, kRoadHalfWidth / aspect);
    SceneObject& o = world.createChild("LanoraCamera");
    // Adding halfHeight to the wanted lower edge gives the camera's centre, so the cars keep the
    // same distance from the bottom of the view whatever the screen's shape.
    o.transform().setLocalPosition(
        {mg::Constants::kTrackOffsetX, kCarY - kViewBottomBelowCars + halfHeight, -10});
    auto& cam = o.addComponent<Camera>();
    cam.orthographic = true;
    cam.orthographicSize = halfHeight;
    cam.clearFlags = CameraClearFlags::SolidColor;
    cam.backgroundColor = Color(0.15f, 0.16f, 0.25f, 1);
    cam.cullingMask = 1 << kLanoraLayer;
    cam.nearClipPlane = 0.1f;
    cam.farClipPlane = 50;
    cam.depth = -5;
    // Twice the screen's units in pixels, so the picture stays sharp on larger screens.
    const int h = std::clamp(static_cast<int>(screenSize.y * 2), 128, 1280);
    // A screen of 288 x 540 gives a texture of 576 x 1080. The lower limits keep the texture valid
    // when the screen has no size yet, the upper ones bound its memory.
    const int w = std::clamp(static_cast<int>(static_cast<float>(h) * aspect), 64, 1280);
    cam.targetTexture = std::make_shared<RenderTexture>(w, h, "LanoraView");
    o.addComponent<mg::CameraShake>();
    return cam;
}

// --- the interface ---------------------------------------------------------------------

RectTransform& rectOf(SceneObject& o) {
    // The component is not checked, so this is only for objects that carry a RectTransform, such
    // as those made by the ui functions.
    return *o.getComponent<RectTransform>();
}

// An empty rectangle between two fractions of its parent.
SceneObject& area(SceneObject& parent, const std::string& name, Vector2 min, Vector2 max) {
    SceneObject& o = ui::panel(parent, name, {.stretch = true});
    RectTransform& r = rectOf(o);
    r.anchorMin = min;
    r.anchorMax = max;
    // With no size of its own the rectangle is set by its anchors alone and follows its parent.
    // Fractions count from the lower left: {0.2, 0.4} to {0.8, 0.5} on a 288 x 540 parent is about
    // 173 x 54 units, a little below the middle.
    r.sizeDelta = {0, 0};
    return o;
}

Text& text(SceneObject& parent, const std::string& name, const std::string& s, int size,
           Color color, bool bold = true) {
    Text& t = ui::label(parent, name, s, {.stretch = true}, fontSize(size));
    t.color = color;
    t.fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
    // Labels let touches through, so one that lies over a button or a touch area does not block
    // it.
    t.raycastTarget = false;
    return t;
}

// The listener keeps a Ref instead of a plain pointer, so a click after the component is gone does
// nothing. The method takes no arguments; the button that was clicked is not passed on.
template <class C> void bind(Button& b, C& component, void (C::*fn)()) {
    Ref<C> ref(component);
    b.addListener([ref, fn](Button&) {
        if (C* c = ref.get())
            (c->*fn)();
    });
}

// A filled button over the whole of `cell`, its label in `ink`.
Button& pill(SceneObject& cell, const std::string& name, const std::string& label, Color fill,
             Color ink, int size) {
    Button& b = ui::button(cell, name, label, {.stretch = true});
    b.sceneObject().getComponent<Image>()->color = fill;
    // The label is the button's child named "Text"; only its style is changed here, and the scaled
    // font size replaces the one it was created with.
    if (Transform* t = b.sceneObject().transform().find("Text")) {
        Text* tx = t->sceneObject().getComponent<Text>();
        tx->color = ink;
        tx->fontSize = fontSize(size);
        tx->fontStyle = FontStyle::Bold;
    }
    return b;
}

// The button sits inside a cell named after it, so its parent is "<name>Cell" and not the object
// passed in. A search by path has to go through that cell.
Button& pillIn(SceneObject& parent, const std::string& name, const std::string& label, Vector2 min,
               Vector2 max, Color fill, Color ink, int size) {
    return pill(area(parent, name + "Cell", min, max), name, label, fill, ink, size);
}

// A pop-up card under a parent of its own that covers the screen (both start switched off).
SceneObject& popUpCard(SceneObject& ui, const std::string& parentName, const std::string& name,
                       Vector2 min, Vector2 max) {
    SceneObject& holder = area(ui, parentName, {0, 0}, {1, 1});
    SceneObject& card = area(holder, name, min, max);
    ui::image(card, name + "Card", {.stretch = true}, kCard).raycastTarget = false;
    // Both switches matter when a card is opened: a card that is active under an inactive holder
    // still does not show.
    holder.setActive(false);
    card.setActive(false);
    return card;
}

const Color kGhost{1, 1, 1, 0.16f};
const Color kSoft{0.88f, 0.88f, 0.94f, 1};

// Carries the managers from buildLanora to the functions that build the screens. The pointers own
// nothing; the components belong to the managers object. `ui` must be set before buildMenu or
// buildInGame runs, as both use it unchecked.
struct Built {
    mg::UIManager* ui = nullptr;
    mg::AudioManager* audio = nullptr;
    mg::GameManager* game = nullptr;
    mg::SpawnManager* spawner = nullptr;
};

void buildMenu(SceneObject& root, Built& b) {
    SceneObject& menu = ui::panel(root, "MainMenu", {.stretch = true});
    auto& mainMenu = menu.addComponent<mg::MainMenu>();
    b.ui->mainMenu = &mainMenu;
    // Created before the logo and the buttons so that it lies behind them, and closed to touches
    // so that it catches none.
    ui::image(menu, "MenuShade", {.stretch = true}, Color(0.05f, 0.05f, 0.12f, 0.5f))
        .raycastTarget = false;
    mainMenu.LanoraLogo = &text(area(menu, "LogoArea", {0, 0.64f}, {1, 0.8f}), "LanoraLogo",
                                "LANORA", 44, Color::white());
    text(area(menu, "Tagline", {0, 0.57f}, {1, 0.64f}), "TaglineText", "two cars, one thumb each",
         18, Color(0.80f, 0.82f, 0.95f), false);

    auto& play = pillIn(menu, "Continue", "PLAY", {0.2f, 0.4f}, {0.8f, 0.5f}, kAccent, kInk, 26);
    bind(play, play.sceneObject().addComponent<mg::ContinueButton>(),
         &mg::ContinueButton::OnClickContinueButton);

    auto& settings = pillIn(menu, "Settings", "SETTINGS", {0.08f, 0.23f}, {0.42f, 0.31f}, kGhost,
                            Color::white(), 18);
    bind(settings, settings.sceneObject().addComponent<mg::SettingsButton>(),
         &mg::SettingsButton::OnClickSettingsButton);
    auto& stats =
        pillIn(menu, "Stats", "STATS", {0.45f, 0.23f}, {0.71f, 0.31f}, kGhost, Color::white(), 18);
    bind(stats, stats.sceneObject().addComponent<mg::PlayerStatsButton>(),
         &mg::PlayerStatsButton::OnClickPlayerStatsButton);
    auto& sound =
        pillIn(menu, "SoundButton", "", {0.74f, 0.23f}, {0.92f, 0.31f}, kGhost, Color::white(), 10);
    auto& soundButton = sound.sceneObject().addComponent<mg::SoundButton>();
    soundButton.on = lanora::speakerSprite(true);
    soundButton.off = lanora::speakerSprite(false);
    Image& icon = *sound.sceneObject().getComponent<Image>();
    // The icon is picked from the current volume, so a menu built while the sound is already off
    // starts with the right picture.
    icon.sprite = AudioListener::volume() == 0.0f ? soundButton.off : soundButton.on;
    icon.preserveAspect = true;
    icon.color = Color::white();
    bind(sound, soundButton, &mg::SoundButton::TurnUpDownSound);
    menu.setActive(false);
}

void buildInGame(SceneObject& root, Built& b) {
    SceneObject& screen = ui::panel(root, "InGame", {.stretch = true});
    auto& inGame = screen.addComponent<mg::InGameUI>();
    b.ui->inGameUI = &inGame;
    for (bool right : {false, true}) {
        // Below the top strip, which keeps the phone's own back button and ours reachable.
        SceneObject& half = area(screen, right ? "RightTouch" : "LeftTouch",
                                 {right ? 0.5f : 0.0f, 0}, {right ? 1.0f : 0.5f, 0.86f});
        // A fully transparent image gives touches something to hit while nothing is drawn.
        half.addComponent<Image>().color = Color(0, 0, 0, 0);
        half.addComponent<mg::LaneTouch>().leftRight = right;
    }
    // The score's area reaches down to 0.8 and so overlaps the touch halves, which end at 0.86.
    // That does no harm because text() lets touches through.
    Text& score = text(area(screen, "ScoreArea", {0.2f, 0.8f}, {0.8f, 0.97f}), "Score", "0", 64,
                       Color::white());
    inGame.score = &score;
    // Starts at 0.9, above the touch halves, so a tap on it does not also steer a car.
    auto& back =
        pillIn(screen, "Back", "<", {0.83f, 0.9f}, {0.97f, 0.975f}, kGhost, Color::white(), 20);
    bind(back, back.sceneObject().addComponent<mg::GameBackButton>(),
         &mg::GameBackButton::OnClickBackButton);
    screen.setActive(false);
}

// The card is stored in the pop-ups and also returned, because the in-game screen needs a
// reference to it as well.
SceneObject& buildGameOver(SceneObject& root, mg::PopUp& popUps) {
    SceneObject& card = popUpCard(root, "GameOverRoot", "GameOver", {0.1f, 0.3f}, {0.9f, 0.72f});
    auto& pop = card.addComponent<mg::GameOverPopUp>();
    text(area(card, "Title", {0, 0.78f}, {1, 0.95f}), "GameOverTitle", "GAME OVER", 26, kInk);
    pop.score = &text(area(card, "ScoreRow", {0, 0.56f}, {1, 0.76f}), "GameOverScore", "Score: 0",
                      30, kRed);
    pop.highScore = &text(area(card, "BestRow", {0, 0.42f}, {1, 0.56f}), "GameOverBest", "Best: 0",
                          22, Color(0.35f, 0.36f, 0.48f));
    auto& restart =
        pillIn(card, "Restart", "RETRY", {0.08f, 0.1f}, {0.56f, 0.34f}, kAccent, kInk, 24);
    bind(restart, restart.sceneObject().addComponent<mg::RestartButton>(),
         &mg::RestartButton::OnClickRestartButton);
    auto& home =
        pillIn(card, "Home", "MENU", {0.6f, 0.1f}, {0.92f, 0.34f}, kInk, Color::white(), 20);
    bind(home, home.sceneObject().addComponent<mg::HomeButton>(),
         &mg::HomeButton::OnClickHomeButton);
    auto& close = pillIn(card, "BackToMenu", "X", {0.84f, 0.84f}, {0.97f, 0.97f}, Color(0, 0, 0, 0),
                         Color(0.45f, 0.45f, 0.55f), 18);
    // Unlike the two buttons above, this one has no component of its own; it calls the pop-up on
    // the card directly.
    bind(close, pop, &mg::GameOverPopUp::BackToMainMenu);
    popUps.gameOverPopUp = &card;
    return card;
}

void buildSettings(SceneObject& root, mg::PopUp& popUps) {
    SceneObject& card =
        popUpCard(root, "SettingsRoot", "SettingsPopUp", {0.08f, 0.22f}, {0.92f, 0.78f});
    auto& menu = card.addComponent<mg::SettingsMenu>();
    text(area(card, "Title", {0, 0.84f}, {1, 0.97f}), "SettingsTitle", "SETTINGS", 24, kInk);
    auto& sound = pillIn(card, "SettingsSound", "Sound", {0.1f, 0.66f}, {0.9f, 0.8f}, kInk,
                         Color::white(), 18);
    SceneObject& cross = area(sound.sceneObject(), "SoundCross", {0.08f, 0.1f}, {0.28f, 0.9f});
    text(cross, "CrossText", "X", 22, kRed);
    // Starts in step with the current volume: the cross over the button shows only when the sound
    // is off.
    cross.setActive(AudioListener::volume() == 0.0f);
    menu.soundCross = &cross;
    bind(sound, menu, &mg::SettingsMenu::TurnUpDownSound);
    struct Link {
        const char* name;
        const char* label;
        void (mg::SettingsMenu::*fn)();
    };
    const Link links[] = {{"Rate", "Rate Lanora", &mg::SettingsMenu::RateAsset},
                          {"Facebook", "Facebook", &mg::SettingsMenu::OpenFacebookPage},
                          {"Twitter", "Twitter", &mg::SettingsMenu::OpenTwitterPage},
                          {"Contact", "Contact us", &mg::SettingsMenu::OpenContact}};
    // Each row is 0.12 of the card high and the next starts 0.145 lower. Four rows end at 0.6 - 3
    // * 0.145 - 0.12 = 0.045, just inside the card, so a fifth would need a smaller step.
    float top = 0.6f;
    for (const Link& l : links) {
        auto& b = pillIn(card, l.name, l.label, {0.1f, top - 0.12f}, {0.9f, top}, kSoft, kInk, 16);
        bind(b, menu, l.fn);
        top -= 0.145f;
    }
    popUps.settingsPopUp = &card;
}

void buildStats(SceneObject& root, mg::PopUp& popUps) {
    SceneObject& card = popUpCard(root, "StatsRoot", "StatsPopUp", {0.08f, 0.26f}, {0.92f, 0.74f});
    auto& stats = card.addComponent<mg::StatsUI>();
    text(area(card, "Title", {0, 0.82f}, {1, 0.96f}), "StatsTitle", "STATISTICS", 22, kInk);
    // `into` points at the field of StatsUI that is to receive the row's value label, so one loop
    // can both create the labels and connect them.
    struct Row {
        const char* name;
        const char* label;
        Ref<Text>* into;
    };
    const Row rows[] = {{"StatsHighScore", "Best score", &stats.highScore},
                        {"StatsTotalScore", "Total score", &stats.totalScore},
                        {"StatsTimeSpent", "Time played", &stats.timeSpent},
                        {"StatsGames", "Games", &stats.numberOfGames}};
    // The four rows run from 0.8 down to 0.25, which leaves room for the button whose top is at
    // 0.2.
    float top = 0.8f;
    for (const Row& r : rows) {
        SceneObject& line =
            area(card, std::string(r.name) + "Row", {0.08f, top - 0.13f}, {0.92f, top});
        Text& name = text(line, "Name", r.label, 16, Color(0.35f, 0.36f, 0.48f), false);
        // Name and value cover the same rectangle; aligning them to opposite sides keeps them
        // apart.
        name.alignment = TextAnchor::MiddleLeft;
        Text& value = text(line, r.name, "0", 18, kInk);
        value.alignment = TextAnchor::MiddleRight;
        *r.into = &value;
        top -= 0.14f;
    }
    auto& clear = pillIn(card, "ClearStats", "Clear", {0.28f, 0.06f}, {0.72f, 0.2f}, kInk,
                         Color::white(), 16);
    bind(clear, stats, &mg::StatsUI::ClearStats);
    popUps.playerStatsPopUp = &card;
}

} // namespace

void buildLanora(SceneObject& gamesScreen, SceneObject& gameScreen, SceneObject& uiScreen) {
    Runtime& rt = gameScreen.runtime();
    Runtime::ActivationBatch batch(rt); // hooks run once everything below is wired
    const lanora::Sounds snd = lanora::sounds(rt.resources());

    // The phone's frame ("Games") keeps its own controls; the game adds nothing to it.
    (void)gamesScreen;
    // Used when the interface screen has no RectTransform or no height yet, for instance before it
    // has been laid out.
    Vector2 size{288, 540};
    if (auto* r = uiScreen.getComponent<RectTransform>(); r && r->rect().height > 0)
        size = {r->rect().width, r->rect().height};
    // Has to come before the first text is made, since fontSize() reads it at creation and labels
    // are not resized afterwards. A screen 810 units high gives 1.5.
    fontScale = size.y / 540.0f;

    // World, and its picture at the bottom of the game screen.
    SceneObject& world = gameScreen.createChild("LanoraWorld");
    Camera& camera = trackCamera(world, size);
    // The picture needs a game screen that is part of a canvas. Without one the world is built all
    // the same and the camera still renders into its texture.
    if (gameScreen.getComponent<RectTransform>()) {
        Image& view = ui::image(gameScreen, "LanoraView", {.stretch = true});
        view.texture = camera.targetTexture;
        view.raycastTarget = false;
    }
    SceneObject& road = world.createChild("Road");
    road.transform().setLocalPosition({mg::Constants::kTrackOffsetX, 0, 0});
    auto& scroll = road.addComponent<mg::ScrollScript>();
    scroll.speed = 7;
    scroll.scrollOnUpdate = true;
    // The wrap distance and the second piece's offset are both one piece height, and the pieces
    // start stacked end to end. These values belong together; changing one alone would open a gap
    // or an overlap.
    scroll.wrapBelow = lanora::kRoadPieceHeight;
    scroll.background1 = &sprite(road, "RoadPiece1", lanora::roadSprite(), {0, 0, 1}, -10);
    scroll.background2 =
        &sprite(road, "RoadPiece2", lanora::roadSprite(), {0, lanora::kRoadPieceHeight, 1}, -10);
    SceneObject& obstacles = world.createChild("Obstacles");
    mg::Car& red = car(world, "RedCar", true);
    mg::Car& blue = car(world, "BlueCar", false);
    // Has a collider but no sprite, so it is never drawn. At 12 units it is wider than the road's
    // 10.8 and spans all the lanes.
    SceneObject& end = world.createChild("EndLine");
    end.setTag("END");
    end.transform().setLocalPosition({mg::Constants::kTrackOffsetX, kEndY, 0});
    end.addComponent<BoxCollider2D>().size = {12, 0.6f};

    // The managers, on one object, with the three states.
    SceneObject& managers = world.createChild("Lanora");
    Built b;
    b.game = &managers.addComponent<mg::GameManager>();
    b.ui = &managers.addComponent<mg::UIManager>();
    auto& difficulty = managers.addComponent<mg::DifficultyManager>();
    difficulty.difficultyModifier = 0.02f;
    b.audio = &managers.addComponent<mg::AudioManager>();
    managers.addComponent<mg::ScoreManager>();
    managers.addComponent<mg::PlayerInputManager>();
    auto& cams = managers.addComponent<mg::CameraManager>();
    cams.main = &camera;
    b.spawner = &managers.addComponent<mg::SpawnManager>();
    managers.addComponent<mg::ColorManager>();
    managers.addComponent<mg::AnalyticsManager>();
    managers.addComponent<mg::MenuState>();
    managers.addComponent<mg::GamePlayState>();
    managers.addComponent<mg::GameOverState>();
    managers.addComponent<mg::Managers>();

    b.game->stats = mg::PlayerStats::shared(rt.resources());
    b.game->red = &red;
    b.game->blue = &blue;
    b.spawner->obstacleParent = &obstacles;
    // Both colours list the LET_GO template first and the HOLDER one second; keep that order the
    // same in the two.
    b.spawner->red = {&obstacleTemplate(rt, "RedCatch", true, mg::LET_GO),
                      &obstacleTemplate(rt, "RedDodge", true, mg::HOLDER)};
    b.spawner->blue = {&obstacleTemplate(rt, "BlueCatch", false, mg::LET_GO),
                       &obstacleTemplate(rt, "BlueDodge", false, mg::HOLDER)};
    for (const char* name : {"LanoraMusic", "LanoraSound"}) {
        SceneObject& o = managers.createChild(name);
        auto& source = o.addComponent<AudioSource>();
        // With automatic play off, neither source makes a sound until it is told to.
        source.setAutoPlay(false);
        (std::string(name) == "LanoraMusic" ? b.audio->musicSource : b.audio->soundSource) =
            &source;
    }
    // Only the music source loops; the other is left for single effects.
    b.audio->musicSource->setLoop(true);
    b.audio->musicSource->setVolume(0.6f);
    b.audio->gameMusic = snd.music;
    b.audio->uiClick = snd.click;
    b.audio->collect = snd.collect;
    b.audio->winSound = snd.win;
    b.audio->loseSound = snd.lose;
    b.audio->popUpOpen = snd.popUpOpen;
    b.audio->popUpClose = snd.popUpClose;

    // Interface, bottom to top: the two screens, the backdrop, the pop-ups; shown while the
    // world is.
    SceneObject& screens = ui::panel(uiScreen, "LanoraScreens", {.stretch = true});
    world.addComponent<mg::ScreensFollowWorld>().screens = &screens;
    buildMenu(screens, b);
    buildInGame(screens, b);
    SceneObject& panel =
        ui::image(screens, "Panel", {.stretch = true}, Color(0.02f, 0.02f, 0.06f, 0.6f))
            .sceneObject();
    panel.setActive(false);
    b.ui->panel = &panel;
    // Has to exist before the cards are built, because each builder stores its card in it.
    auto& popUps = managers.addComponent<mg::PopUp>();
    b.ui->popUps = &popUps;
    SceneObject& gameOver = buildGameOver(screens, popUps);
    // This link is made here because it needs both ends: buildInGame has set inGameUI, and the
    // card did not exist until buildGameOver returned.
    b.ui->inGameUI->gameOverPopUp = &gameOver;
    buildSettings(screens, popUps);
    buildStats(screens, popUps);
}

// Sets up a phone for the game to run in by itself: a backdrop, a body and three layers stretched
// over its screen.
SceneObject& addLanoraStage(Scene& scene) {
    SceneObject& canvas = addCanvas(scene, "LanoraCanvas", 10);
    ui::image(canvas, "Backdrop", {.stretch = true}, Color(0.55f, 0.58f, 0.66f, 1)).raycastTarget =
        false;
    Image& body =
        ui::image(canvas, "PhoneBody", {.size = {316, 600}}, Color(0.07f, 0.07f, 0.09f, 1));
    body.raycastTarget = false;
    // The screen is 28 units narrower and 60 shorter than the body, which leaves a rim of 14 at
    // each side and 30 above and below when centred. Its height of 540 is the one the font sizes
    // are made for.
    SceneObject& screen = ui::panel(body.sceneObject(), "Screen", {.size = {288, 540}});
    // The order of creation is the drawing order: the game's picture at the bottom, the phone's
    // frame over it and the game's interface on top.
    SceneObject& game = ui::panel(screen, "LanoraGame", {.stretch = true});
    SceneObject& games = ui::panel(screen, "Games", {.stretch = true});
    SceneObject& lanoraUi = ui::panel(screen, "LanoraUI", {.stretch = true});
    buildLanora(games, game, lanoraUi);
    return screen;
}

void buildLanoraScene(Scene& scene) {
    // This camera serves the surrounding scene; the track has its own, made in buildLanora, which
    // draws into the texture.
    addMainCamera(scene, {0, 1, -10}, {0, 0, 0}, Color(0.55f, 0.58f, 0.66f, 1));
    addLanoraStage(scene);
}

} // namespace content
