/*
 * Builds the map's options screen and what goes with it: the panel's controls, the set-upright
 * prompt, the drawn steering icons, the music speaker and the snow follower. The controls do no
 * work themselves; they call the Options component, or the upright prompt, through guarded Refs,
 * and buttons play a click first. Icons and sounds go into the shared resources once and are
 * reused by later scenes. The music speaker has to exist before the panel, which takes its
 * AudioSource, and the map's snow before addSnowFollow looks for it.
 */
#include "content/OptionsPanel.h"

#include "content/SceneKit.h"
#include "content/audio/SoundLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiFactory.h"
#include "game/frame/GraphicsQuality.h"
#include "game/frame/MainMusic.h"
#include "game/frame/Options.h"
#include "game/frame/ShortSoundPlay.h"
#include "game/frame/StartOptions.h"
#include "game/frame/UprightPrompt.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace content {

using namespace engine;

namespace {

constexpr int kIcon = 128;

/// A white picture on a clear ground, drawn by `inside` over the unit square (-1..1, y up).
SpritePtr drawIcon(const std::string& name, const std::function<bool(float, float)>& inside) {
    auto tex = std::make_shared<Texture>(kIcon, kIcon, TextureFormat::RGBA32, name);
    for (int y = 0; y < kIcon; ++y)
        for (int x = 0; x < kIcon; ++x) {
            // Samples at the pixel's centre: x = 0 gives 0.5 / 128 * 2 - 1 = -0.992 and x = 127
            // gives 0.992, so the picture lies evenly about 0.
            const float u = (x + 0.5f) / kIcon * 2 - 1, v = (y + 0.5f) / kIcon * 2 - 1;
            // Clear pixels stay white too, so smoothing along an edge cannot blend in a dark
            // colour.
            tex->setPixel(x, y, Color(1, 1, 1, inside(u, v) ? 1.0f : 0.0f));
        }
    tex->apply();
    return Sprite::fromTexture(tex);
}

// Tests a box centred on 0 with half sides hw and hh. Only the part of the point beyond the inner
// box, shrunk by r, counts, which leaves quarter circles at the corners. With hw 0.3, hh 0.55 and
// r 0.1, the corner (0.3, 0.55) gives 0.01 + 0.01 = 0.02, more than r * r = 0.01, so it is
// outside.
bool inRoundedBox(float u, float v, float hw, float hh, float r) {
    const float dx = std::max(std::abs(u) - (hw - r), 0.0f);
    const float dy = std::max(std::abs(v) - (hh - r), 0.0f);
    return dx * dx + dy * dy <= r * r;
}

/// A phone turned a little, with a curved arrow each side: steering by tilting.
bool tiltPicture(float u, float v) {
    // Turning the sample point by 0.35 radians, about 20 degrees, makes the upright phone shape
    // appear turned the other way.
    const float a = 0.35f, c = std::cos(a), s = std::sin(a);
    const float pu = c * u - s * v, pv = s * u + c * v;
    // The body minus the screen. The screen's centre is at pv = -0.04, so it runs from -0.46 to
    // 0.38 and leaves a rim of 0.09 below and 0.17 above.
    const bool phone = inRoundedBox(pu, pv, 0.3f, 0.55f, 0.1f) &&
                       !inRoundedBox(pu, pv + 0.04f, 0.22f, 0.42f, 0.04f);
    const float r = std::sqrt(u * u + v * v);
    // Cutting the ring at |v| < 0.45 leaves one arc on the left and one on the right; the tips are
    // blocks over the arcs' ends.
    const bool arc = r > 0.78f && r < 0.9f && std::abs(v) < 0.45f;
    const bool tips = (std::abs(v - 0.45f) < 0.12f || std::abs(v + 0.45f) < 0.12f) && r > 0.7f &&
                      r < 0.98f && std::abs(u) > 0.6f;
    return phone || arc || tips;
}

/// Two arrows pointing apart: steering with the left and right buttons.
bool buttonsPicture(float u, float v) {
    // Mirrors the right arrow onto the left. The head narrows from a half height of 0.54 at x =
    // 0.25 to nothing at 0.85, and the stem starts at 0.08 to keep the arrows apart.
    const float x = std::abs(u);
    const bool head = x > 0.25f && x < 0.85f && std::abs(v) < (0.85f - x) * 0.9f;
    const bool stem = x > 0.08f && x < 0.5f && std::abs(v) < 0.14f;
    return head || stem;
}

/// A round wheel with three spokes: steering with the on-screen wheel.
bool wheelPicture(float u, float v) {
    const float r = std::sqrt(u * u + v * v);
    // Rim, hub, then spokes to the left, right and bottom. The spokes reach 0.8, past the rim's
    // inner edge at 0.78, so no gap shows between them.
    return (r > 0.78f && r < 0.98f) || r < 0.22f ||
           (r < 0.8f && (std::abs(v) < 0.09f || (v < 0 && std::abs(u) < 0.09f)));
}

/// The game's sounds are made on their first use; register them once per run.
Resources& soundResources(Runtime& rt) {
    Resources& res = rt.resources();
    // The click sound stands for the whole set: if it is there, nothing is registered again.
    if (!res.has(kClickSound))
        registerSounds(res);
    return res;
}

// Gives the button its own speaker and click, then adds the action. Call it once per button, since
// each call adds another pair of components and another listener.
void withClick(Button& b, std::function<void()> action) {
    auto& source = b.sceneObject().addComponent<AudioSource>();
    source.setClip(soundResources(Runtime::current()).load<AudioClip>(kClickSound));
    source.setAutoPlay(false);
    Ref<game::ShortSoundPlay> sound(b.sceneObject().addComponent<game::ShortSoundPlay>());
    // The click comes before the action, and the action still runs if the sound component is gone.
    b.addListener([sound, action = std::move(action)](Button&) {
        if (game::ShortSoundPlay* s = sound.get())
            s->Play();
        action();
    });
}

Slider& volumeSlider(SceneObject& panel, const char* name, const char* caption, float y) {
    // The caption object is named after its slider, so "Music_Slider" gets "Music_SliderLabel".
    ui::label(panel, std::string(name) + "Label", caption,
              {.position = {-200, y}, .size = {160, 50}}, 28, TextAnchor::MiddleLeft)
        .color = Color::white();
    return ui::slider(panel, name, {.position = {70, y}, .size = {340, 36}}, 0, 1, 1);
}

/// "SetUprightButton" over the middle of the driving screen: shown by its prompt while the
/// car lies on its side or roof, it runs the same set-upright action as the panel's button.
void addUprightButton(SceneObject& canvas, game::Options& options) {
    // The prompt stays awake on its own holder while its button is hidden.
    SceneObject& holder = ui::panel(canvas, "UprightPrompt", {.stretch = true});
    Button& b = colouredButton(holder, "SetUprightButton", "SET UPRIGHT",
                               {.anchor = {0.5f, 0.5f}, .position = {0, 110}, .size = {320, 96}},
                               Color::rgba8(245, 116, 32, 255), 32, true);
    auto& prompt = holder.addComponent<game::UprightPrompt>();
    prompt.button = &b.sceneObject();
    prompt.options = &options;
    Ref<game::UprightPrompt> ref(prompt);
    // The press goes to the prompt, which was handed the Options component above.
    withClick(b, [ref] {
        if (game::UprightPrompt* p = ref.get())
            p->SetUpright();
    });
}

} // namespace

// Ties each steering picture to its path by position: index 0 is tilting, 1 the wheel and 2 the
// buttons. A change of order in kInputSprites has to be matched here.
void registerInputSprites(Resources& res) {
    const struct {
        const char* path;
        bool (*draw)(float, float);
    } icons[] = {{game::Options::kInputSprites[0], tiltPicture},
                 {game::Options::kInputSprites[1], wheelPicture},
                 {game::Options::kInputSprites[2], buttonsPicture}};
    for (const auto& icon : icons) {
        // A sprite already registered under the path is kept, so building another scene draws
        // nothing again.
        if (res.load<Sprite>(icon.path))
            continue;
        // Names the texture by what follows the slash: "Inputs/SteeringWheel" gives
        // "SteeringWheel". Without a slash, npos + 1 wraps to 0 and the whole path is used.
        std::string name(icon.path);
        res.add<Sprite>(icon.path, drawIcon(name.substr(name.find('/') + 1), icon.draw));
    }
}

void addOptionsPanel(Scene& scene, SceneObject& canvas, SceneObject& music) {
    Runtime& rt = scene.runtime();
    registerInputSprites(rt.resources());
    SceneObject& optionsObj = scene.create("Options");
    auto& options = optionsObj.addComponent<game::Options>();
    Ref<game::Options> ref(options);
    // Turns a method of Options into a button action. The component is looked up at each press, so
    // an action that outlives it does nothing.
    auto call = [ref](void (game::Options::*fn)()) {
        return [ref, fn] {
            if (game::Options* o = ref.get())
                (o->*fn)();
        };
    };

    // Below the strip the top banner takes in the maps (50 units of the 720 high canvas).
    Button& open = ui::button(canvas, "OptionsButton", "OPTIONS",
                              {.anchor = {0, 1}, .position = {100, -95}, .size = {170, 64}});
    withClick(open, call(&game::Options::Options_Button));

    SceneObject& panel =
        ui::panel(canvas, "Options_Panel", {.anchor = {0.5f, 0.5f}, .size = {700, 580}});
    ui::image(panel, "Background", {.stretch = true}, Color::rgba8(16, 18, 26, 230)).raycastTarget =
        true;
    ui::label(panel, "Title", "Options",
              {.anchor = {0.5f, 1}, .position = {0, -40}, .size = {400, 56}}, 34)
        .color = Color::white();
    Button& close = ui::button(panel, "Close", "X",
                               {.anchor = {1, 1}, .position = {-40, -40}, .size = {60, 60}});
    // Runs the same method as the opening button, so that method serves both buttons.
    withClick(close, call(&game::Options::Options_Button));

    Slider& global = volumeSlider(panel, "Global_Slider", "Volume", 120);
    global.onValueChanged.push_back([ref](Slider& s) {
        if (game::Options* o = ref.get())
            o->Global_VolumeChange(s);
    });
    Slider& musicSlider = volumeSlider(panel, "Music_Slider", "Music", 55);
    musicSlider.onValueChanged.push_back([ref](Slider& s) {
        if (game::Options* o = ref.get())
            o->MUSIC_VolumeChange(s);
    });
    options.Music_Slider = &musicSlider;

    Image& picture = ui::image(panel, "InputSelect", {.position = {0, -50}, .size = {120, 120}});
    picture.preserveAspect = true;
    for (const char* name : {"InputLeft", "InputRight"}) {
        // The character after "Input" tells the sides apart: 'L' in "InputLeft", 'R' in
        // "InputRight". Renaming the arrows must keep that position.
        const float x = name[5] == 'L' ? -150.0f : 150.0f;
        Button& arrow = ui::button(panel, name, name[5] == 'L' ? "<" : ">",
                                   {.position = {x, -50}, .size = {90, 90}});
        Ref<Button> self(arrow);
        // One method serves both arrows, so the pressed one is passed along.
        withClick(arrow, [ref, self] {
            if (game::Options* o = ref.get())
                if (Button* b = self.get())
                    o->InputChange(*b);
        });
    }

    // The graphics quality: four buttons in a row under the steering choice.
    ui::label(panel, "QualityLabel", "Graphics", {.position = {-280, -150}, .size = {120, 50}}, 26,
              TextAnchor::MiddleLeft)
        .color = Color::white();
    // The index i picks the caption from kChoices, is what the press passes to QualityChange, and
    // is the place of the text in Quality_Texts; the three have to stay in step.
    for (int i = 0; i < 4; ++i) {
        const char* caption = game::GraphicsQuality::caption(game::GraphicsQuality::kChoices[i]);
        Button& b = ui::button(panel, std::string("Quality_") + caption, caption,
                               {.position = {-100 + i * 130.0f, -150}, .size = {124, 56}});
        withClick(b, [ref, i] {
            if (game::Options* o = ref.get())
                o->QualityChange(i);
        });
        Text* text = b.sceneObject().getComponentInChildren<Text>();
        if (text)
            text->fontSize = 24; // "MEDIUM" on one line
        // Added even when no text was found, so that later entries keep their index.
        options.Quality_Texts.emplace_back(text);
    }

    const struct {
        const char* name;
        const char* text;
        void (game::Options::*fn)();
    } actions[] = {{"Restart", "RESTART", &game::Options::Restart},
                   {"RefreshCar", "SET UPRIGHT", &game::Options::RefreshCar},
                   {"BackMenu", "GARAGE", &game::Options::Options_BackMenu}};
    // (i - 1) * 220 puts the buttons at -220, 0 and 220, which leaves 20 units between widths of
    // 200.
    for (int i = 0; i < 3; ++i) {
        Button& b = ui::button(
            panel, actions[i].name, actions[i].text,
            {.anchor = {0.5f, 0}, .position = {(i - 1) * 220.0f, 60}, .size = {200, 70}});
        withClick(b, call(actions[i].fn));
    }
    // `music` has to be the speaker that addMainMusic returns; its parent "MainMusic" is given no
    // AudioSource there.
    options.Music_AS = music.getComponent<AudioSource>();
    addUprightButton(canvas, options);
}

SceneObject& addMainMusic(Scene& scene) {
    // "MainMusic" lives across scene loads; its speaker "AudioSource" is also the phone's
    // music output, so the game never plays two tracks at once.
    SceneObject& music = scene.create("MainMusic");
    SceneObject& o = music.createChild("AudioSource");
    auto& source = o.addComponent<AudioSource>();
    source.setClip(soundResources(scene.runtime()).load<AudioClip>(musicPath(0)));
    source.setLoop(true);
    source.setVolume(0.8f);
    music.addComponent<game::MainMusic>();
    return o;
}

void addSnowFollow(Scene& scene) {
    // Found by name, so the world must be built first; a map without snow gets no StartOptions
    // object.
    SceneObject* snow = scene.runtime().find("Snow");
    if (!snow)
        return;
    scene.create("StartOptions").addComponent<game::StartOptions>().particleObj = snow;
}

} // namespace content
