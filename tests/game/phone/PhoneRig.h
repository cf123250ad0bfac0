// A small phone for the tests: the Phone component on a "Phone" panel with every screen as a
// plain object, seven thumbnails with their delete controls, the clock, battery and music
// widgets, four short tracks on the "AudioSource" output, and the controls the phone covers
// ("Jump" in the garage, "Gas", "Handbrake" and "Gear" in the city). It runs without a GPU:
// the camera's render texture holds the colour it is given, so each photo is one colour.
#pragma once

#include "adsplugin/AdsPlugin.h"
#include "adsplugin/ScriptedAdService.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/io/DataFolder.h"
#include "engine/io/StoredPrefs.h"
#include "engine/platform/LocalClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiService.h"
#include "game/phone/Phone.h"
#include "support/TempDir.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace phone_rig {

using namespace engine;
using game::Phone;

inline constexpr float kDt = 1.0f / 64; // exact in binary
inline constexpr int kTrackSeconds = 4;
inline const char* const kScreens[] = {
    "VelqorScreen", "Menu",  "Camera", "PhotoCamera", "Galery",   "SelectedPhoto", "Internet",
    "Achievements", "Music", "Games",  "LanoraGame",  "LanoraUI", "NullBattery"};

inline std::shared_ptr<AudioClip> track(const std::string& name) {
    constexpr int rate = 1000;
    return AudioClip::create(name, 1, rate, std::vector<float>(kTrackSeconds * rate, 0.1f));
}

/// Builds the rig's phone into a scene.
inline Phone& buildPhone(Scene& s, const std::string& controlsHidden = {}) {
    if (!s.runtime().findAnyByName("AudioSource")) { // one music output for the whole run
        SceneObject& output = s.create("AudioSource");
        output.addComponent<AudioSource>().setAutoPlay(false);
        s.runtime().keepAcrossLoads(output);
    }

    if (s.name() == "Garage") {
        SceneObject& walking = s.create("HumanControllers");
        walking.createChild("Jump");
        if (controlsHidden == "Jump")
            walking.setActive(false); // the walk has not started when the phone is made
    } else {
        for (const char* name : {"Gas", "Handbrake", "Gear", "Brake"})
            if (controlsHidden != name)
                s.create(name);
    }

    SceneObject& canvas = s.create("PhonoSystem");
    SceneObject& panel = canvas.createChild("Phone");
    auto& rect = panel.addComponent<RectTransform>();
    rect.anchoredPosition = {0, Phone::kClosedY};
    Phone& phone = panel.addComponent<Phone>();
    phone.cameraTexture = std::make_shared<RenderTexture>(16, 12, "PhoneCamera");
    phone.cameraTexture->cpuColor = Color::rgba8(200, 10, 10);
    SceneObject& screens = panel.createChild("Screens");
    for (const char* name : kScreens) {
        SceneObject& o = screens.createChild(name);
        o.setActive(std::string(name) == "VelqorScreen");
        phone.Panels.emplace_back(&o);
    }
    SceneObject& photosParent =
        screens.transform().find("Galery")->sceneObject().createChild("Photos");
    for (int i = 0; i < 7; ++i) {
        SceneObject& thumb = photosParent.createChild("PhotoButton" + std::to_string(i));
        phone.photoButtons.emplace_back(&thumb.addComponent<Image>());
        thumb.addComponent<Button>();
        thumb.createChild("Delete").addComponent<Button>();
        thumb.setActive(false);
    }
    SceneObject& large = screens.transform().find("SelectedPhoto")->sceneObject();
    phone.selectedPhoto = &large.addComponent<Image>();
    SceneObject& last = screens.transform().find("Camera")->sceneObject().createChild("LastPhoto");
    phone.lastPhoto = &last.addComponent<Image>();
    last.setActive(false);

    phone.dayOfWeek_Text = &panel.createChild("DayOfWeek").addComponent<Text>();
    phone.timeOfWeek_Text = &panel.createChild("TimeOfDay").addComponent<Text>();
    phone.percentofBatteryText = &panel.createChild("BatteryText").addComponent<Text>();
    SceneObject& bar = panel.createChild("BatteryBar");
    bar.addComponent<Image>();
    phone.percentofBatteryImage = &bar;
    phone.songNameText = &panel.createChild("SongName").addComponent<Text>();
    phone.timeMusicSlider = &panel.createChild("TimeMusicSlider").addComponent<Slider>();
    Slider& volume = panel.createChild("VolumeSlider").addComponent<Slider>();
    volume.setValueWithoutNotify(1);
    phone.volumeSlider = &volume;
    SceneObject& play = panel.createChild("PlayPause");
    play.addComponent<Image>();
    phone.playPauseButton = &play;
    phone.isPlaySprite = std::make_shared<Sprite>(nullptr, Rect{}, Vector2{}, "Play");
    phone.isPauseSprite = std::make_shared<Sprite>(nullptr, Rect{}, Vector2{}, "Pause");
    phone.searchingArea = &panel.createChild("SearchField").addComponent<InputField>();
    const char* names[] = {"Sunset Drive", "Neon Alley", "Pine Road", "Dune Runner"};
    for (int i = 0; i < 4; ++i)
        phone.musics[static_cast<std::size_t>(i)] = track(names[i]);

    SceneObject& small = canvas.createChild("PhoneButton");
    small.addComponent<Button>();
    phone.phoneButton = &small;
    return phone;
}

/// A runtime with "Garage" and "City", each holding the rig's phone, over a data folder.
struct PhoneWorld {
    const std::filesystem::path& data;
    std::unique_ptr<StoredPrefs::Scope> prefs;
    std::unique_ptr<Runtime> rt;
    std::string controlsHidden;

    explicit PhoneWorld(const std::filesystem::path& folder, std::string hidden = {})
        : data(folder), controlsHidden(std::move(hidden)) {
        start();
    }
    ~PhoneWorld() { stop(); }

    /// A fresh run of the app over the same data folder.
    void start() {
        DataFolder::set(data);
        prefs = std::make_unique<StoredPrefs::Scope>(data);
        adsplugin::AdsPlugin::Instance().reset();
        rt = std::make_unique<Runtime>();
        adsplugin::AdsPlugin::attach(*rt);
        for (const char* scene : {"Garage", "City"})
            rt->registerScene(scene, std::string(scene) == "Garage" ? 1 : 2,
                              [this](Scene& s) { buildPhone(s, controlsHidden); });
    }
    void stop() {
        rt.reset();
        prefs.reset();
        DataFolder::clear();
    }
    void restart() {
        stop();
        start();
    }
    /// Loads the scene and runs its first frame (the phone's start-up).
    Phone& load(const std::string& scene) {
        rt->loadSceneNow(scene);
        frames(1);
        return phone();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt->step(kDt);
    }
    void seconds(float s) { frames(static_cast<int>(s / kDt + 0.5f)); }
    Phone& phone() { return *rt->findAnyByName("Phone")->getComponent<Phone>(); }
    SceneObject& object(const std::string& name) { return *rt->findAnyByName(name); }
    bool active(const std::string& name) { return object(name).activeSelf(); }
    float phoneY() { return object("Phone").getComponent<RectTransform>()->anchoredPosition.y; }
    /// A navigation button of that name (made on first use), pressed.
    void press(const std::string& name) {
        SceneObject& b = buttonObject(name);
        phone().OpenClosewithButtons(*b.getComponent<Button>());
    }
    /// Clicks a thumbnail (or its delete control) the way the player does.
    void pressThumbnail(int index, bool deleteIt) {
        SceneObject& thumb = object("PhotoButton" + std::to_string(index));
        SceneObject& target = deleteIt ? thumb.transform().find("Delete")->sceneObject() : thumb;
        rt->service<UiService>().setCurrentPressed(&target);
        if (deleteIt)
            phone().DeletePhoto();
        else
            phone().ShowSelectedPhoto();
    }
    adsplugin::ScriptedAdService& ads() {
        return *adsplugin::AdsPlugin::Instance().serviceAs<adsplugin::ScriptedAdService>();
    }

private:
    SceneObject& buttonObject(const std::string& name) {
        auto it = buttons_.find(name);
        if (it != buttons_.end() && it->second.get())
            return *it->second.get();
        SceneObject& o = rt->activeScene().create(name);
        o.addComponent<Button>();
        buttons_[name] = Ref<SceneObject>(o);
        return o;
    }
    std::map<std::string, Ref<SceneObject>> buttons_;
};

} // namespace phone_rig
