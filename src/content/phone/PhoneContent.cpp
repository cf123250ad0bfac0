/*
 * Builds the whole phone as scene objects on one canvas and wires it to the Phone component.
 * buildPhone first fills the component's settings, camera texture and songs, then a short-lived
 * Builder adds one screen after another under a shared area and hands Phone pointers to the
 * widgets it has to update. Screens are registered in phone.Panels as they are made, and once the
 * last one exists all but the start screen are hidden. Presses come back through listeners that
 * hold a Ref to the phone and call either OpenClosewithButtons with the pressed button or one
 * specific method.
 */
#include "content/phone/PhoneContent.h"

#include "content/minigame/Lanora.h"

#include "content/SceneKit.h"
#include "content/audio/SoundLibrary.h"
#include "content/phone/PhoneArt.h"
#include "content/phone/PhotoModeContent.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiFactory.h"
#include "game/frame/Achievements.h"
#include "game/frame/Settings.h"
#include "game/phone/AchievementList.h"
#include "game/phone/Phone.h"

#include <functional>
#include <string>

namespace content {

using namespace engine;
using game::Phone;

namespace {

// Sizes in units of the phone's canvas (1280 x 720 reference).
constexpr Vector2 kBodySize{200, 340};
// Height 266 less the 18 of the status line leaves 182 x 248 for a screen. Pictures sized for a
// screen and the camera texture below follow from this.
constexpr Vector2 kScreenSize{182, 266};
constexpr float kStatusHeight = 18;
// 2 x 182 and 2 x 248. The preview is stretched over the camera screen without preserving its
// aspect, so another ratio would show the picture squeezed.
constexpr int kCameraWidth = 364; // twice the screen area: photos stay sharp when shown large
constexpr int kCameraHeight = 496;

const Color kWhite = Color::white();
const Color kInk = Color::rgba8(40, 44, 54);

using PhoneAction = std::function<void(Phone&, Button&)>;

/// Makes `button` call `action` on the phone while both live.
void bind(Button& button, Ref<Phone> phone, PhoneAction action) {
    // The Ref and the action are copied into the listener, which outlives both this call and the
    // Builder. The Ref is asked again on each press, so a button that outlasts its phone does
    // nothing. Actions must not capture locals of the building code by reference.
    button.addListener([phone, action](Button& pressed) {
        if (Phone* p = phone.get())
            action(*p, pressed);
    });
}

/// A button that shows only a picture.
Button& iconButton(SceneObject& parent, const std::string& name, SpritePtr sprite,
                   const ui::Place& place, Color color = kWhite) {
    Image& img = ui::image(parent, name, place, color);
    img.sprite = std::move(sprite);
    img.preserveAspect = true;
    // The Button sits on the image's own object, so the picture is also the press area and code
    // that gets the Button can reach the Image beside it.
    return img.sceneObject().addComponent<Button>();
}

/// A rounded button with a label.
Button& textButton(SceneObject& parent, const std::string& name, const std::string& text,
                   const ui::Place& place, Color background, Color ink = kWhite,
                   int fontSize = 11) {
    Image& img = ui::image(parent, name, place, background);
    // The picture is made at the size given in the place, with fractions cut off, so callers pass
    // an explicit size here rather than a stretched place.
    img.sprite =
        phoneart::rounded(static_cast<int>(place.size.x), static_cast<int>(place.size.y), 7);
    Button& b = img.sceneObject().addComponent<Button>();
    Text& t = ui::label(img.sceneObject(), "Text", text, {.stretch = true}, fontSize);
    t.color = ink;
    // The label is stretched over the whole button. As it is no raycast target, the press goes to
    // the image that carries the Button.
    t.raycastTarget = false;
    return b;
}

// Text that takes no presses, so it can lie on a button or picture without blocking it. The
// reference returned lets a caller keep a pointer to text that changes later, as the status line
// and the song name do.
Text& caption(SceneObject& parent, const std::string& name, const std::string& text,
              const ui::Place& place, int fontSize, Color color = kWhite,
              TextAnchor alignment = TextAnchor::MiddleCenter) {
    Text& t = ui::label(parent, name, text, place, fontSize, alignment);
    t.color = color;
    t.raycastTarget = false;
    return t;
}

/// A screen filling the area under the status line, with its own background.
SceneObject& screen(SceneObject& area, const std::string& name, Color background) {
    Image& bg = ui::image(area, name, {.stretch = true}, background);
    // The place is stretched and carries no size, so the picture's size is worked out from the
    // constants: 182 x 248, with the same corner radius of 14 as the glass behind it.
    bg.sprite = phoneart::rounded(static_cast<int>(kScreenSize.x),
                                  static_cast<int>(kScreenSize.y - kStatusHeight), 14);
    return bg.sceneObject();
}

/// The back arrow in a screen's top left corner, named after the navigation row it runs.
Button& backButton(SceneObject& screenObj, const std::string& name, Color color = kWhite) {
    return iconButton(screenObj, name, phoneart::backArrow(),
                      {.anchor = {0, 1}, .position = {16, -14}, .size = {22, 22}}, color);
}

// Holds what the screen functions share while buildPhone runs. It is a local there, so a listener
// must never keep a pointer to it; listeners copy ref instead. phone.cameraTexture has to be set
// before cameraScreen is called, because that function passes it to both the preview and the
// camera.
struct Builder {
    Scene& scene;
    Phone& phone;
    Ref<Phone> ref;

    // The pressed button is all that this call tells Phone about the press, so the object names of
    // navigation buttons are part of the contract: renaming one here means checking
    // OpenClosewithButtons too.
    void navigation(Button& b) {
        bind(b, ref, [](Phone& p, Button& pressed) { p.OpenClosewithButtons(pressed); });
    }
    void action(Button& b, std::function<void(Phone&)> fn) {
        bind(b, ref, [fn](Phone& p, Button&) { fn(p); });
    }
    // Whatever is added here is switched off at the end of buildPhone, apart from the start
    // screen. An object left out keeps the active state it was built with.
    void addPanel(SceneObject& o) { phone.Panels.emplace_back(&o); }

    // Hangs on the glass, beside the area that holds the screens, and is not put in Panels, so
    // switching screens leaves it in place. The texts start empty and Phone receives pointers to
    // them.
    void statusLine(SceneObject& screenObj) {
        SceneObject& line = ui::panel(screenObj, "StatusLine",
                                      {.anchor = {0.5f, 1},
                                       .position = {0, -kStatusHeight / 2},
                                       .size = {kScreenSize.x, kStatusHeight}});
        phone.timeOfWeek_Text = &caption(
            line, "TimeOfDay", "", {.anchor = {0, 0.5f}, .position = {34, 0}, .size = {44, 16}}, 11,
            kWhite, TextAnchor::MiddleLeft);
        phone.dayOfWeek_Text = &caption(
            line, "DayOfWeek", "", {.anchor = {0, 0.5f}, .position = {70, 0}, .size = {30, 16}}, 11,
            kWhite, TextAnchor::MiddleLeft);
        phone.percentofBatteryText = &caption(
            line, "BatteryText", "", {.anchor = {1, 0.5f}, .position = {-56, 0}, .size = {40, 16}},
            11, kWhite, TextAnchor::MiddleRight);
        Image& outline = ui::image(
            line, "Battery", {.anchor = {1, 0.5f}, .position = {-22, 0}, .size = {24, 12}}, kWhite);
        outline.sprite = phoneart::batteryOutline();
        outline.raycastTarget = false;
        // With its pivot on the left edge the bar keeps its left end at 2.5 inside the outline
        // when its width or scale changes, so a falling charge can shrink it towards the left. At
        // full width it covers 2.5 to 19.5 of the outline's 24 units.
        Image& bar = ui::image(
            outline.sceneObject(), "BatteryBar",
            {.anchor = {0, 0.5f}, .position = {2.5f, 0}, .size = {17, 6.5f}, .pivot = {0, 0.5f}},
            kWhite);
        bar.raycastTarget = false;
        phone.percentofBatteryImage = &bar.sceneObject();
    }

    void startScreen(SceneObject& area) {
        // buildPhone compares against this name to find the one panel that stays active, so the
        // two strings must change together.
        SceneObject& s = screen(area, "VelqorScreen", Color::rgba8(22, 38, 86));
        caption(s, "Title", "Velqor", {.position = {0, 46}, .size = {170, 40}}, 30);
        caption(s, "Subtitle", "DRIVE", {.position = {0, 18}, .size = {170, 20}}, 12,
                Color::rgba8(255, 196, 40));
        navigation(textButton(s, "OpenPhone", "Tap to open",
                              {.position = {0, -70}, .size = {120, 30}}, Color(1, 1, 1, 0.18f),
                              kWhite, 12));
        addPanel(s);
    }

    void homeMenu(SceneObject& area) {
        SceneObject& s = screen(area, "Menu", Color::rgba8(28, 34, 58));
        struct App {
            const char* button;
            const char* label;
            phoneart::Icon icon;
        };
        // The first string names the button object and goes along with the navigation; the second
        // is only drawn. They differ for Galery/Gallery and Achievements/Awards, so a shown label
        // can be reworded without touching navigation.
        const App apps[] = {{"Camera", "Camera", phoneart::Icon::Camera},
                            {"Galery", "Gallery", phoneart::Icon::Gallery},
                            {"Music", "Music", phoneart::Icon::Music},
                            {"Internet", "Internet", phoneart::Icon::Internet},
                            {"Achievements", "Awards", phoneart::Icon::Achievements},
                            {"Games", "Games", phoneart::Icon::Games}};
        for (int i = 0; i < 6; ++i) {
            // Three columns 56 apart and two rows 78 apart, filled row by row. Entry 4,
            // Achievements, has column 1 and row 1 and lands at x = 0, y = -16.
            float x = -56.0f + 56.0f * (i % 3);
            float y = 62.0f - 78.0f * (i / 3);
            Button& b = iconButton(s, apps[i].button, phoneart::appIcon(apps[i].icon),
                                   {.position = {x, y}, .size = {44, 44}});
            caption(b.sceneObject(), "Label", apps[i].label,
                    {.anchor = {0.5f, 0}, .position = {0, -9}, .size = {56, 14}}, 10);
            navigation(b);
        }
        addPanel(s);
    }

    void cameraScreen(SceneObject& area, SceneObject& sceneCamera) {
        SceneObject& s = screen(area, "Camera", Color::rgba8(0, 0, 0));
        Image& preview = ui::image(s, "Preview", {.stretch = true}, kWhite);
        // The same texture is the target of PhotoCamera below, so the preview shows live what that
        // camera draws while it is active.
        preview.texture = phone.cameraTexture;
        preview.raycastTarget = false;
        action(iconButton(s, "TakePhoto", phoneart::shutter(),
                          {.anchor = {0.5f, 0}, .position = {0, 26}, .size = {40, 40}}),
               [](Phone& p) { p.TakePhoto(); });
        Image& last = ui::image(s, "LastPhoto",
                                {.anchor = {0, 0}, .position = {30, 26}, .size = {28, 38}}, kWhite);
        action(last.sceneObject().addComponent<Button>(), [](Phone& p) { p.LastPhotoFunction(); });
        // Starts hidden; Phone gets the pointer below and has to switch it on once there is
        // something to show.
        last.sceneObject().setActive(false);
        phone.lastPhoto = &last;
        backButton(s, "CloseCamera");
        // Looks up the button made on the line before by its name, so both strings must stay
        // equal.
        navigation(*s.transform().find("CloseCamera")->sceneObject().getComponent<Button>());
        // Adds its entry button to this screen, so that button is hidden along with it. The canvas
        // and camera made there stay out of Panels and are not switched with the phone's screens.
        buildPhotoMode(scene, phone, s);
        addPanel(s);

        // The phone's camera looks where the player looks.
        SceneObject& cam = sceneCamera.createChild("PhotoCamera");
        Camera& c = cam.addComponent<Camera>();
        c.targetTexture = phone.cameraTexture;
        c.clearFlags = CameraClearFlags::Sky;
        c.fieldOfView = 60;
        c.farClipPlane = 600;
        c.depth = -1;
        // Drawing the scene a second time is costly, so this camera starts off. It is no screen,
        // yet it goes into Panels so that the phone can switch it like one.
        cam.setActive(false);
        addPanel(cam);
    }

    void gallery(SceneObject& area) {
        SceneObject& s = screen(area, "Galery", Color::rgba8(22, 24, 30));
        caption(s, "Title", "Gallery",
                {.anchor = {0.5f, 1}, .position = {0, -14}, .size = {120, 20}}, 13);
        navigation(backButton(s, "CloseGalery"));
        SceneObject& grid = ui::panel(s, "Photos", {.position = {0, -8}, .size = {176, 200}});
        for (int i = 0; i < 7; ++i) {
            // Four columns 44 apart, rows 64 apart; with seven thumbnails the second row holds
            // three. Thumbnail 5 has column 1 and row 1 and lands at x = -22, y = -28.
            float x = -66.0f + 44.0f * (i % 4);
            float y = 36.0f - 64.0f * (i / 4);
            Image& thumb = ui::image(grid, "PhotoButton" + std::to_string(i),
                                     {.position = {x, y}, .size = {40, 54}}, kWhite);
            action(thumb.sceneObject().addComponent<Button>(),
                   [](Phone& p) { p.ShowSelectedPhoto(); });
            // A child of the thumbnail, so it appears and disappears with its photo. It has a
            // Button of its own, separate from the one that opens the photo.
            action(iconButton(thumb.sceneObject(), "Delete", phoneart::cross(),
                              {.anchor = {1, 1}, .position = {-3, -3}, .size = {15, 15}}),
                   [](Phone& p) { p.DeletePhoto(); });
            // Slots are made once and kept hidden. photoButtons holds them in building order, so
            // index 5 is PhotoButton5.
            thumb.sceneObject().setActive(false);
            phone.photoButtons.emplace_back(&thumb);
        }
        addPanel(s);

        // A child of the area and not of the gallery screen, so it can cover the full area and
        // does not depend on the gallery being active. That is why it needs its own entry in
        // Panels.
        Image& large = ui::image(area, "SelectedPhoto", {.stretch = true}, kWhite);
        // A Material made just for this image, so changing it affects no other picture.
        large.material = std::make_shared<Material>("Unlit/Texture");
        action(iconButton(large.sceneObject(), "CloseSelectedPhoto", phoneart::cross(),
                          {.anchor = {1, 1}, .position = {-14, -14}, .size = {20, 20}}),
               [](Phone& p) { p.CloseSelectedPhoto(); });
        large.sceneObject().setActive(false);
        phone.selectedPhoto = &large;
        addPanel(large.sceneObject());
    }

    void internet(SceneObject& area) {
        SceneObject& s = screen(area, "Internet", Color::rgba8(246, 247, 250));
        // The arrow is dark here because the default white would vanish on this nearly white
        // background.
        navigation(backButton(s, "CloseInternet", kInk));
        caption(s, "Logo", "Velqor Search", {.position = {0, 62}, .size = {170, 28}}, 17,
                Color::rgba8(36, 96, 220));
        InputField& field =
            ui::inputField(s, "SearchField", {.position = {0, 28}, .size = {156, 24}},
                           "Search or type an address");
        if (auto* img = field.sceneObject().getComponent<Image>())
            img->sprite = phoneart::rounded(156, 24, 10);
        // The true also includes inactive children, so both the hint and the typed text get the
        // smaller size, whichever is showing at the moment.
        for (Text* t : field.sceneObject().getComponentsInChildren<Text>(true))
            t->fontSize = 10;
        if (auto* img = field.sceneObject().getComponent<Image>())
            img->color = Color::rgba8(226, 230, 238);
        // The callbacks below pass no text, so Phone needs this pointer to read what was typed.
        phone.searchingArea = &field;
        Color blue = Color::rgba8(52, 110, 230);
        // The two half buttons are 74 wide, centred at -39 and 39. They cover -76 to -2 and 2 to
        // 76, which leaves a gap of 4 and lines their outer edges up with the 152 wide buttons
        // underneath.
        action(textButton(s, "Search", "Search", {.position = {-39, -8}, .size = {74, 24}}, blue),
               [](Phone& p) { p.InternetSearchingWords(); });
        action(
            textButton(s, "FeelingLucky", "Lucky", {.position = {39, -8}, .size = {74, 24}}, blue),
            [](Phone& p) { p.InternetIamFeelingLucky(); });
        action(textButton(s, "OpenURL", "Open address", {.position = {0, -40}, .size = {152, 24}},
                          Color::rgba8(90, 98, 112)),
               [](Phone& p) { p.InternetOpenURL(); });
        action(textButton(s, "YouTubeOpen", "Videos", {.position = {0, -72}, .size = {152, 24}},
                          Color::rgba8(222, 40, 40)),
               [](Phone& p) { p.YouTubeOpen(); });
        addPanel(s);
    }

    void achievements(SceneObject& area) {
        SceneObject& s = screen(area, "Achievements", Color::rgba8(44, 34, 20));
        navigation(backButton(s, "CloseAchievements"));
        caption(s, "Title", "Awards",
                {.anchor = {0.5f, 1}, .position = {0, -14}, .size = {120, 20}}, 13);
        auto& list = s.addComponent<game::AchievementList>();
        const auto& all = game::Achievements::all();
        // One row for each achievement, in the order of Achievements::all(). Each pass adds
        // exactly one entry to icons, names and states, so the same index means the same
        // achievement in all three lists; keep the additions together.
        for (std::size_t i = 0; i < all.size(); ++i) {
            // Rows are 22 high and 24 apart, which leaves 2 units between them: row 0 sits at 78,
            // row 3 at 6. Nothing scrolls, so a longer list simply runs further down.
            Image& row = ui::image(
                s, "Award" + std::to_string(i),
                {.position = {0, 78.0f - 24.0f * static_cast<float>(i)}, .size = {168, 22}},
                Color(1, 1, 1, 0.1f));
            row.sprite = phoneart::rounded(168, 22, 6);
            row.raycastTarget = false;
            Image& cup =
                ui::image(row.sceneObject(), "Icon",
                          {.anchor = {0, 0.5f}, .position = {12, 0}, .size = {16, 16}}, kWhite);
            cup.sprite = phoneart::appIcon(phoneart::Icon::Achievements);
            cup.raycastTarget = false;
            list.icons.emplace_back(&cup);
            list.names.emplace_back(
                &caption(row.sceneObject(), "Name", all[i].title,
                         {.anchor = {0, 0.5f}, .position = {62, 0}, .size = {84, 16}}, 10, kWhite,
                         TextAnchor::MiddleLeft));
            list.states.emplace_back(
                &caption(row.sceneObject(), "State", "Locked",
                         {.anchor = {1, 0.5f}, .position = {-32, 0}, .size = {60, 16}}, 9, kWhite,
                         TextAnchor::MiddleRight));
        }
        addPanel(s);
    }

    void music(SceneObject& area) {
        SceneObject& s = screen(area, "Music", Color::rgba8(46, 22, 66));
        navigation(backButton(s, "CloseMusic"));
        Image& art = ui::image(s, "Cover", {.position = {0, 50}, .size = {84, 84}}, kWhite);
        art.sprite = phoneart::appIcon(phoneart::Icon::Music);
        art.raycastTarget = false;
        phone.songNameText =
            &caption(s, "SongName", "", {.position = {0, -4}, .size = {170, 18}}, 13);
        Slider& time = ui::slider(s, "TimeMusicSlider", {.position = {0, -26}, .size = {150, 8}});
        action(iconButton(s, "PrevMusic", phoneart::previousGlyph(),
                          {.position = {-52, -56}, .size = {28, 28}}),
               [](Phone& p) { p.ChangeMusic(false); });
        Button& play = iconButton(s, "PlayPause", phoneart::playFace(),
                                  {.position = {0, -56}, .size = {38, 38}});
        action(play, [](Phone& p) { p.PlayMusic(); });
        action(iconButton(s, "NextMusic", phoneart::nextGlyph(),
                          {.position = {52, -56}, .size = {28, 28}}),
               [](Phone& p) { p.ChangeMusic(true); });
        caption(s, "VolumeLabel", "Vol", {.position = {-72, -92}, .size = {26, 14}}, 9);
        Slider& volume =
            ui::slider(s, "VolumeSlider", {.position = {10, -92}, .size = {128, 8}}, 0, 1, 1);
        // A lambda that used the member ref directly would capture the Builder's address, and the
        // Builder is gone once buildPhone returns. The local copy puts the Ref itself into both
        // slider listeners.
        Ref<Phone> phoneRef = ref;
        time.onValueChanged.push_back([phoneRef](Slider&) {
            if (Phone* p = phoneRef.get())
                p->ChangeTimeMusic();
        });
        volume.onValueChanged.push_back([phoneRef](Slider&) {
            if (Phone* p = phoneRef.get())
                p->ChangeVolume();
        });
        // The slider callbacks carry no value, so Phone has to read the positions through these
        // pointers.
        phone.timeMusicSlider = &time;
        phone.volumeSlider = &volume;
        phone.playPauseButton = &play.sceneObject();
        // Both faces are handed over so that Phone can swap the picture on the button, which
        // starts with the play face.
        phone.isPlaySprite = phoneart::playFace();
        phone.isPauseSprite = phoneart::pauseFace();
        addPanel(s);
    }

    PhoneParts miniGameScreens(SceneObject& area) {
        PhoneParts parts;
        SceneObject& world = ui::panel(area, "LanoraGame", {.stretch = true});
        SceneObject& frame = ui::panel(area, "Games", {.stretch = true});
        navigation(backButton(frame, "CloseLanora"));
        // The local variable ui hides the namespace only for plain uses of the name; before :: the
        // compiler looks for namespaces and types, so ui::panel still compiles here.
        SceneObject& ui = ui::panel(area, "LanoraUI", {.stretch = true});
        // The three are siblings, so hiding one leaves the others showing and each needs its own
        // entry in Panels. They are switched off already here, which means buildLanora fills
        // inactive objects.
        for (SceneObject* o : {&world, &frame, &ui}) {
            o->setActive(false);
            addPanel(*o);
        }
        parts.games = &frame;
        parts.lanoraGame = &world;
        parts.lanoraUI = &ui;
        return parts;
    }

    void emptyBattery(SceneObject& area) {
        SceneObject& s = screen(area, "NullBattery", Color::rgba8(10, 10, 12));
        Image& icon = ui::image(s, "EmptyBattery", {.position = {0, 40}, .size = {80, 40}}, kWhite);
        icon.sprite = phoneart::emptyBattery();
        icon.raycastTarget = false;
        caption(s, "Label", "Battery empty", {.position = {0, 0}, .size = {170, 18}}, 13);
        // The screen has no back arrow; charging is its only control. The home button stays within
        // reach because it sits on the phone's body.
        action(textButton(s, "ChargeBattery", "Charge: watch a video",
                          {.position = {0, -44}, .size = {150, 28}}, Color::rgba8(40, 170, 90)),
               [](Phone& p) { p.ChargeBattery(); });
        addPanel(s);
    }
};

// Registers the sound library only when the track is not known yet. A later track, or a phone
// built in another scene, finds its entry and goes straight to loading.
std::shared_ptr<AudioClip> musicTrack(Runtime& rt, int index) {
    Resources& res = rt.resources();
    if (!res.has(musicPath(index)))
        registerSounds(res);
    return res.load<AudioClip>(musicPath(index));
}

} // namespace

PhoneParts buildPhone(Scene& scene, SceneObject& sceneCamera) {
    Runtime& rt = scene.runtime();

    SceneObject& system = addCanvas(scene, "PhonoSystem", 20);
    Image& body = ui::image(
        system, "Phone", {.anchor = {0.5f, 0}, .position = {0, Phone::kClosedY}, .size = kBodySize},
        kWhite);
    body.sprite = phoneart::body(static_cast<int>(kBodySize.x), static_cast<int>(kBodySize.y));
    SceneObject& phoneObj = body.sceneObject();
    Phone& phone = phoneObj.addComponent<Phone>();
    // These fields are set before any screen is built: the camera screen copies the texture
    // pointer, so a texture assigned later would not reach the preview or PhotoCamera.
    phone.settings = rt.resources().load<game::Settings>("Settings");
    phone.cameraTexture =
        std::make_shared<RenderTexture>(kCameraWidth, kCameraHeight, "PhoneCamera");
    for (int i = 0; i < 4; ++i)
        phone.musics[static_cast<std::size_t>(i)] = musicTrack(rt, i);

    Builder b{scene, phone, Ref<Phone>(phone)};
    Image& glass = ui::image(phoneObj, "Screen", {.position = {0, 3}, .size = kScreenSize},
                             Color::rgba8(0, 0, 0));
    glass.sprite =
        phoneart::rounded(static_cast<int>(kScreenSize.x), static_cast<int>(kScreenSize.y), 14);
    SceneObject& screenObj = glass.sceneObject();
    b.statusLine(screenObj);
    SceneObject& area = ui::panel(screenObj, "Screens", {.stretch = true});
    // On a stretched panel sizeDelta is added to the parent's size, so the height becomes 266 - 18
    // = 248. Moving the centre down by 9 then puts the bottom edge back on the glass's and leaves
    // the free 18 units at the top for the status line.
    if (auto* r = area.getComponent<RectTransform>()) {
        r->sizeDelta = {0, -kStatusHeight};
        r->anchoredPosition = {0, -kStatusHeight / 2};
    }
    b.startScreen(area);
    b.homeMenu(area);
    b.cameraScreen(area, sceneCamera);
    b.gallery(area);
    b.internet(area);
    b.achievements(area);
    b.music(area);
    PhoneParts parts = b.miniGameScreens(area);
    // Needs the three screens from the line above, and runs before the loop below so that
    // everything is in place when the panels are hidden.
    buildLanora(*parts.games, *parts.lanoraGame, *parts.lanoraUI);
    b.emptyBattery(area);
    // Must follow the last addPanel call, or a screen added later would start visible on top of
    // the others. The start screen is recognised by its name.
    for (const auto& panel : phone.Panels)
        if (SceneObject* o = panel.get(); o && o->name() != "VelqorScreen")
            o->setActive(false);

    // Belongs to the body and not to a screen, so it is there whichever screen is open. The glass
    // ends 40 units above the body's lower edge; the ring, centred at 19 and 24 high, takes 7 to
    // 31 of that strip.
    Button& home = iconButton(phoneObj, "ClosePhone", phoneart::ring(),
                              {.anchor = {0.5f, 0}, .position = {0, 19}, .size = {24, 24}});
    b.navigation(home);
    // A second listener on the same button: one press both goes through the navigation and slides
    // the phone away.
    b.action(home, [](Phone& p) { p.AnimatePhone(false); });

    // A child of the canvas and not of the body, so it does not move when the phone slides. Phone
    // gets a pointer to show or hide it.
    Image& small = ui::image(system, "PhoneButton",
                             {.anchor = {0.5f, 0}, .position = {0, 50}, .size = {64, 64}},
                             Color::rgba8(24, 28, 38, 225));
    small.sprite = phoneart::rounded(64, 64, 16);
    Image& glyph = ui::image(small.sceneObject(), "Icon", {.size = {44, 44}}, kWhite);
    glyph.sprite = phoneart::phoneButton();
    glyph.raycastTarget = false;
    b.action(small.sceneObject().addComponent<Button>(), [](Phone& p) { p.AnimatePhone(true); });
    phone.phoneButton = &small.sceneObject();

    // The mini-game's three pointers were filled by miniGameScreens; these complete the set. They
    // are plain pointers to objects of the scene and are valid only as long as those exist.
    parts.system = &system;
    parts.phone = &phoneObj;
    parts.component = &phone;
    return parts;
}

} // namespace content
