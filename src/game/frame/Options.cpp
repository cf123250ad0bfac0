/*
 * Links the panel's controls to the stored preferences, the audio objects and the shared vehicle
 * settings. onCreate finds the scene objects and loads the pictures; onStart then fills in
 * first-run defaults and applies what is stored. After that, each control's handler applies its
 * change and stores it, while onUpdate keeps the music slider level with the speaker. Steering
 * passes through the store: InputChange writes the choice and GetInput reads it back to set the
 * picture and the driving flags.
 */
#include "game/frame/Options.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/io/StoredPrefs.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/frame/GraphicsQuality.h"
#include "game/frame/MainMusic.h"
#include "game/frame/SceneNames.h"
#include "vehicle/VehicleSettings.h"

namespace game {

using namespace engine;

// The slider and the picture are looked up before the panel is hidden, so finding them does not
// depend on how the lookup treats inactive objects.
void Options::onCreate() {
    Runtime& rt = runtime();
    if (SceneObject* o = rt.find("Global_Slider"))
        Global_Slider = o->getComponent<Slider>();
    if (SceneObject* o = rt.find("InputSelect"))
        InputSelect_Image = o->getComponent<Image>();
    // GetInput uses the steering choice as an index into this list, so it must hold exactly the
    // three pictures in kInputSprites order.
    Inputs_Sprites.clear();
    for (const char* path : kInputSprites)
        Inputs_Sprites.push_back(rt.resources().load<Sprite>(path));
    InputSelect_int = StoredPrefs::GetInt("InputSelect_int");
    Options_Panel = rt.find("Options_Panel");
    if (SceneObject* panel = Options_Panel.get())
        panel->setActive(false);
}

void Options::onStart() {
    // MusicStart stays 0 until the defaults have been written once; later starts keep the player's
    // values.
    if (StoredPrefs::GetInt("MusicStart") == 0) {
        StoredPrefs::SetFloat("Music_Volume", 0.8f);
        StoredPrefs::SetFloat("Global_Volume", 1.0f);
        StoredPrefs::SetInt("InputSelect_int", 2);
        StoredPrefs::SetInt("MusicStart", 1);
        // onCreate read this field before the defaults existed, so on a first run it must be read
        // again to become 2.
        InputSelect_int = StoredPrefs::GetInt("InputSelect_int");
    }
    if (Slider* s = Global_Slider.get()) {
        // Setting the value without notifying keeps this from acting as a player's change, which
        // would store the volume again.
        s->setValueWithoutNotify(StoredPrefs::GetFloat("Global_Volume"));
        AudioListener::setVolume(s->value());
    }
    findMusic();
    GetInput();
    ShowQuality();
}

void Options::QualityChange(int choice) {
    // The number comes from outside, so it is checked before the cast: -1 or 4 is ignored, 3
    // selects Auto.
    if (choice < 0 || choice > static_cast<int>(QualityChoice::Auto))
        return;
    GraphicsQuality::choose(runtime(), static_cast<QualityChoice>(choice));
    ShowQuality();
}

void Options::ShowQuality() {
    const auto chosen = static_cast<std::size_t>(GraphicsQuality::current(runtime()));
    // A caption's position is its choice number: with High in force, index 2 is highlighted and
    // the others turn white. An empty list is simply passed over.
    for (std::size_t i = 0; i < Quality_Texts.size(); ++i)
        if (Text* t = Quality_Texts[i].get())
            t->color = i == chosen ? Color(1.0f, 0.78f, 0.2f, 1) : Color::white();
}

void Options::onUpdate() {
    showMusicVolume();
}

// The scene's own music object gives way to the one that plays across scenes, so that one's
// speaker (on the music object or under it) is the one to set.
void Options::findMusic() {
    // A live speaker is kept. The destroyed check matters because MainMusic::onCreate destroys
    // later copies, and the reference may still resolve to one of them.
    AudioSource* own = Music_AS.get();
    if (!own || own->sceneObject().destroyed())
        if (MainMusic* music = MainMusic::_instance.get())
            Music_AS = music->sceneObject().getComponentInChildren<AudioSource>();
}

// The phone's volume slider sets the same speaker: the music slider shows what plays,
// whichever of the two set it last.
void Options::showMusicVolume() {
    AudioSource* music = Music_AS.get();
    Slider* slider = Music_Slider.get();
    // Notifying here would run the slider's change handler and write the preferences although the
    // player moved nothing.
    if (music && slider && slider->value() != music->volume())
        slider->setValueWithoutNotify(music->volume());
}

void Options::Options_Button() {
    if (SceneObject* panel = Options_Panel.get())
        panel->setActive(!panel->activeSelf());
}

void Options::MUSIC_VolumeChange(Slider& slider) {
    if (AudioSource* music = Music_AS.get())
        music->setVolume(slider.value());
    StoredPrefs::SetFloat("Music_Volume", slider.value());
    // The phone's start-up gives the speaker its stored volume in every scene: moved last,
    // this slider is what it must give back.
    StoredPrefs::SetFloat(kSpeakerVolumeKey, slider.value());
}

void Options::Global_VolumeChange(Slider& slider) {
    AudioListener::setVolume(slider.value());
    StoredPrefs::SetFloat("Global_Volume", slider.value());
}

void Options::InputChange(Button& buton) {
    const std::string& name = buton.sceneObject().name();
    int c;
    if (name == "InputRight") {
        // Choices run from 0 to 2 and wrap: from 2, right gives 3 and so 0; from 0, left gives -1
        // and so 2.
        c = InputSelect_int + 1;
        if (c > 2)
            c = 0;
    } else if (name == "InputLeft") {
        c = InputSelect_int - 1;
        if (c < 0)
            c = 2;
    } else {
        return;
    }
    InputSelect_int = c;
    // Must be stored before GetInput, which reads the preference and not the field.
    StoredPrefs::SetInt("InputSelect_int", c);
    GetInput();
}

void Options::GetInput() {
    const int c = StoredPrefs::GetInt("InputSelect_int");
    // A stored value outside the three choices (a damaged store) changes nothing.
    if (c < 0 || c > 2)
        return;
    if (Image* image = InputSelect_Image.get())
        image->sprite = Inputs_Sprites[static_cast<std::size_t>(c)];
    auto& settings = vehicle::VehicleSettings::shared();
    // Choice 2 clears both flags, which leaves the left and right buttons as the steering.
    settings.useTiltSteering = c == 0;
    settings.useSteeringWheel = c == 1;
}

void Options::Restart() {
    Runtime& rt = runtime();
    SceneObject* car = rt.findWithTag("PlayerCar");
    SceneObject* spawn = rt.find("CarSpawn");
    // The car moves only when both it and the spawn point are found; the panel is toggled either
    // way.
    if (car && spawn) {
        car->transform().setPositionAndRotation(spawn->transform().position(),
                                                spawn->transform().rotation());
        if (auto* body = car->getComponent<Rigidbody>()) {
            // Moving the transform does not stop the body, so without this the car would carry its
            // old speed and spin away from the spawn point.
            body->setVelocity(Vector3::zero());
            body->setAngularVelocity(Vector3::zero());
        }
    }
    Options_Button();
}

void Options::RefreshCar() {
    startRoutine(refreshCar());
}

Routine Options::refreshCar() {
    // RefreshBool is the cooldown lock: a press while another run is still waiting ends here
    // without touching the car.
    if (!RefreshBool)
        co_return;
    RefreshBool = false;
    if (SceneObject* car = runtime().findWithTag("PlayerCar")) {
        Transform& t = car->transform();
        // Keeps only the heading: a car at (170, 90, 5) is set to (0, 90, 0), level and facing the
        // same way.
        t.setEulerAngles({0, t.localEulerAngles().y, 0});
        const Vector3 p = t.localPosition();
        // Lifts the car by 2 and shifts it by 1 on x and z, so (10, 1, 5) becomes (9, 3, 4), and
        // it drops back onto its wheels.
        t.setLocalPosition({p.x - 1, p.y + 2, p.z - 1});
        if (auto* body = car->getComponent<Rigidbody>())
            body->setAngularVelocity(Vector3::zero());
    }
    // The wait runs even when no car was found, and the lock opens only after it.
    co_await WaitSeconds{kRefreshCooldown};
    RefreshBool = true;
}

void Options::Options_BackMenu() {
    runtime().loadScene(std::string(scenes::Garage));
}

void Options::describe(FieldList& f) {
    f.add("Music_AS", Music_AS);
    f.add("Global_Slider", Global_Slider);
    f.add("InputSelect_int", InputSelect_int);
    f.add("InputSelect_Image", InputSelect_Image);
    f.add("Inputs_Sprites", Inputs_Sprites);
    f.add("Options_Panel", Options_Panel);
    f.add("RefreshBool", RefreshBool);
    f.add("Music_Slider", Music_Slider);
}

} // namespace game
