/*
 * Moves the phone panel, switches its screens and starts the battery, music, clock and gallery.
 * AnimatePhone just records a direction and sets isMove; onUpdate then calls OpenClosePhone once
 * per frame until the panel arrives and the flag is cleared. Navigation presses take a separate
 * path: the button's name selects a row of kRoutes, whose switches are applied to Panels. onCreate
 * has to run before onStart, which uses the ad plugin and video ID set there.
 */
#include "game/phone/Phone.h"

#include "adsplugin/AdsPlugin.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/StoredPrefs.h"
#include "engine/platform/LocalClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/frame/SceneNames.h"
#include "game/frame/Settings.h"
#include "game/phone/PhoneClock.h"

#include <algorithm>

namespace game {

using engine::SceneObject;

namespace {

// An empty reference is ignored, so callers can pass optional scene objects unchecked.
void setShown(const engine::Ref<SceneObject>& ref, bool shown) {
    if (SceneObject* o = ref.get())
        o->setActive(shown);
}

/// One row of the navigation table: a screen and whether it is switched on.
struct Switch {
    std::string_view panel;
    bool on;
};
struct Route {
    std::string_view button;
    // When true, a press during a slide changes no screens: "ClosePhone" pressed halfway up leaves
    // the current screen showing.
    bool ignoredWhileMoving;
    std::initializer_list<Switch> switches;
};

// What each navigation button switches, in order.
const Route kRoutes[] = {
    {"OpenPhone", true, {{"VelqorScreen", false}, {"Menu", true}}},
    {"Camera", false, {{"Camera", true}, {"Menu", false}, {"PhotoCamera", true}}},
    {"CloseCamera", false, {{"Menu", true}, {"Camera", false}, {"PhotoCamera", false}}},
    {"Galery", false, {{"Galery", true}, {"Menu", false}}},
    {"CloseGalery", false, {{"Menu", true}, {"Galery", false}}},
    {"Internet", false, {{"Internet", true}, {"Menu", false}}},
    {"CloseInternet", false, {{"Internet", false}, {"Menu", true}}},
    {"Achievements", false, {{"Achievements", true}, {"Menu", false}}},
    {"CloseAchievements", false, {{"Achievements", false}, {"Menu", true}}},
    {"Music", false, {{"Music", true}, {"Menu", false}}},
    {"CloseMusic", false, {{"Music", false}, {"Menu", true}}},
    {"Games", false, {{"LanoraGame", true}, {"LanoraUI", true}, {"Games", true}, {"Menu", false}}},
    {"CloseLanora",
     false,
     {{"Games", false}, {"LanoraUI", false}, {"LanoraGame", false}, {"Menu", true}}},
    {"ClosePhone",
     true,
     {{"Galery", false},
      {"Menu", false},
      {"Camera", false},
      {"Games", false},
      {"LanoraGame", false},
      {"Music", false},
      {"Internet", false},
      {"Achievements", false},
      {"VelqorScreen", true},
      {"PhotoCamera", false}}},
};

} // namespace

// --- engine moments ----------------------------------------------------------------------

void Phone::onCreate() {
    RewardedVideoID = settings ? settings->VideoID : std::string();
    ad = &adsplugin::AdsPlugin::Instance();
    // The handler captures this, so the returned id is kept for onDestroy; without the removal
    // there, a late ad event would call into a destroyed phone.
    rewardHandler_ = ad->addRewardedVideoHandler(
        [this](const std::string& eventName, const std::string& msg) {
            onRewardedVideoEvent(eventName, msg);
        },
        this);
    FindingObjects();
}

void Phone::onStart() {
    ad->loadRewardedVideo(RewardedVideoID);
    rectPhone = sceneObject().getComponent<engine::RectTransform>();
    // Has to precede the first CalculateBattery, which writes usingTimeBattery back to the store;
    // in the other order the saved use would be overwritten before it was read.
    StartingValuesBattery();
    photoNumbers = engine::StoredPrefs::GetIntArray(kPhotoNumbersKey);
    // One texture slot per stored number, made before GetPhotos runs.
    photos.resize(photoNumbers.size());
    if (!audioSource)
        onSceneLoaded({}, 0); // made after its scene was announced: look for the output now
    StartingValuesMusic();
    if (engine::Text* t = songNameText.get()) {
        const auto& track = currentTrack();
        t->text = track ? track->name() : std::string();
    }
    // The first reading shows the stored use as it is, before any frame drains it.
    CalculateBattery();
    // The first repeat waits 10 seconds because the direct call above has already taken the
    // opening reading.
    invokeRepeating([this] { CalculateBattery(); }, 10, 10);
    invokeRepeating([this] { TimeMusic(); }, 0, 0.75f);
    Set_DayOfWeek();
    invokeRepeating([this] { Set_TimeOfDay(); }, 0, 45);
    GetPhotos();
}

void Phone::onUpdate() {
    // Use is counted in seconds of play against maxTimeofBaterry: with the default 18000, 4500
    // used leaves 13500, shown as %75.
    usingTimeBattery += runtime().time().deltaTime();
    showMusicVolume();
    if (isMove)
        OpenClosePhone(isOpenClose);
}

void Phone::onDestroy() {
    if (ad)
        ad->removeRewardedVideoHandler(rewardHandler_);
}

void Phone::onSceneLoaded(const std::string&, int) {
    // Neither argument is read, which is why onStart can pass placeholders. A scene without this
    // object resets audioSource to null.
    SceneObject* output = runtime().find("AudioSource");
    audioSource = output ? output->getComponent<engine::AudioSource>() : nullptr;
}

// --- the slide ---------------------------------------------------------------------------

void Phone::FindingObjects() {
    const SceneObject& self = sceneObject();
    bool garage = self.scene() && self.scene()->name() == scenes::Garage;
    // All names start out as missing; findMissingControls then moves those it can find into
    // willOpenCloseObjects.
    missingControls_.clear();
    if (garage)
        missingControls_.emplace_back("Jump");
    else
        missingControls_ = {"Gas", "Handbrake", "Gear"};
    findMissingControls();
}

void Phone::findMissingControls() {
    // Only active objects are found; a control that is hidden when the phone is made (the
    // garage's jump button before the walk starts) is looked for again at the next slide.
    auto still = std::remove_if(missingControls_.begin(), missingControls_.end(),
                                [this](const std::string& name) {
                                    SceneObject* found = runtime().find(name);
                                    if (found)
                                        willOpenCloseObjects.emplace_back(found);
                                    return found != nullptr;
                                });
    // remove_if only shifts the names still missing to the front; erasing the tail keeps a found
    // control from being added again at the next opening.
    missingControls_.erase(still, missingControls_.end());
}

void Phone::AnimatePhone(bool OpenClose) {
    if (isMove)
        return;
    // Searching comes before hiding, so a control found now is hidden in this same opening.
    // Closing needs no search, as it shows again what the list already holds.
    if (OpenClose && !missingControls_.empty())
        findMissingControls();
    // The controls change at the start of the slide, not on arrival: they vanish as the phone
    // begins to rise and return as it begins to sink.
    WillCloseOpenObjects(!OpenClose);
    isMove = true;
    isOpenClose = OpenClose;
}

void Phone::OpenClosePhone(bool OpenClose) {
    // The button goes at the first opening frame but comes back only when a closing slide has
    // arrived.
    if (OpenClose)
        setShown(phoneButton, false);
    engine::RectTransform* rect = rectPhone.get();
    // isMove has to be cleared on this path too; left set, it would make AnimatePhone ignore every
    // later request.
    if (!rect) {
        isMove = false; // nothing to slide
        return;
    }
    float target = OpenClose ? kOpenY : kClosedY;
    // Real frame time: the same speed at any game time scale, also when the game is frozen.
    float t = std::clamp(runtime().time().unscaledDeltaTime() * kSlideSpeed, 0.0f, 1.0f);
    // Covers a fraction of the remaining way, so the slide slows as it nears the target. Opening
    // from -178.1 with a 0.02 s frame gives t = 0.1: the first step reaches -144.12, the second
    // about -113.54. The clamp makes a frame of 0.2 s or longer land on the target instead of
    // passing it.
    float y = rect->anchoredPosition.y + (target - rect->anchoredPosition.y) * t;
    rect->anchoredPosition.y = y;
    // Steps that shrink with the distance may never hit the target exactly, so opening ends at
    // 159.7 or above and closing at -176.1 or below. The panel stays where it stopped, without
    // snapping to the target.
    bool underWay = OpenClose ? y < target - kArriveDistance : y > target + kArriveDistance;
    if (underWay)
        return;
    if (!OpenClose)
        setShown(phoneButton, true);
    isMove = false;
}

void Phone::WillCloseOpenObjects(bool openClose) {
    for (const auto& ref : willOpenCloseObjects)
        setShown(ref, openClose);
}

// --- screens -----------------------------------------------------------------------------

void Phone::OpenClosePanel(std::string_view namePanel, bool activePassive) {
    // The scan runs on after a match, so panels sharing a name switch together; a name with no
    // panel changes nothing.
    for (const auto& ref : Panels)
        if (SceneObject* panel = ref.get(); panel && panel->name() == namePanel)
            panel->setActive(activePassive);
}

// Returns the first match only, unlike OpenClosePanel, and null when no panel has the name.
SceneObject* Phone::panelNamed(std::string_view name) const {
    for (const auto& ref : Panels)
        if (SceneObject* panel = ref.get(); panel && panel->name() == name)
            return panel;
    return nullptr;
}

void Phone::OpenClosewithButtons(engine::Button& button) {
    const std::string& name = button.sceneObject().name();
    // Names are compared exactly and the first matching route ends the search; a button absent
    // from the table does nothing. Only screens are switched here, the slide itself being started
    // through AnimatePhone.
    for (const Route& route : kRoutes) {
        if (route.button != name)
            continue;
        if (route.ignoredWhileMoving && isMove)
            return;
        for (const Switch& s : route.switches)
            OpenClosePanel(s.panel, s.on);
        return;
    }
}

// --- clock -------------------------------------------------------------------------------

void Phone::Set_DayOfWeek() {
    if (engine::Text* t = dayOfWeek_Text.get())
        t->text = phoneclock::dayOfWeekText(runtime().service<engine::LocalClock>().now());
}

void Phone::Set_TimeOfDay() {
    if (engine::Text* t = timeOfWeek_Text.get())
        t->text = phoneclock::timeOfDayText(runtime().service<engine::LocalClock>().now());
}

// --- fields ------------------------------------------------------------------------------

void Phone::describe(engine::FieldList& f) {
    // Each key repeats its member's spelling exactly. The ad plugin pointer, settings and the
    // private members are left out.
    f.add("dayOfWeek_Text", dayOfWeek_Text);
    f.add("timeOfWeek_Text", timeOfWeek_Text);
    f.add("cameraTexture", cameraTexture);
    f.add("Panels", Panels);
    f.add("photoNumbers", photoNumbers);
    f.add("photoButtons", photoButtons);
    f.add("photos", photos);
    f.add("deletingPhoto", deletingPhoto);
    f.add("lastPhoto", lastPhoto);
    f.add("selectedPhoto", selectedPhoto);
    f.add("googleURL", googleURL);
    f.add("searchingArea", searchingArea);
    f.add("musics", musics);
    f.add("audioSource", audioSource);
    f.add("isPauseSprite", isPauseSprite);
    f.add("isPlaySprite", isPlaySprite);
    f.add("playPauseButton", playPauseButton);
    f.add("orderMusic", orderMusic);
    f.add("timeMusic", timeMusic);
    f.add("timeMusicSlider", timeMusicSlider);
    f.add("volumeSlider", volumeSlider);
    f.add("songNameText", songNameText);
    f.add("phoneButton", phoneButton);
    f.add("maxTimeofBaterry", maxTimeofBaterry);
    f.add("usingTimeBattery", usingTimeBattery);
    f.add("percentofBatteryText", percentofBatteryText);
    f.add("percentofBatteryImage", percentofBatteryImage);
    f.add("animPositionY", animPositionY);
    f.add("isMove", isMove);
    f.add("rectPhone", rectPhone);
    f.add("isOpenClose", isOpenClose);
    f.add("willOpenCloseObjects", willOpenCloseObjects);
    f.add("RewardedVideoID", RewardedVideoID);
}

// playedJustOne is static and shared by all phones, so it is listed for the class instead of with
// each object's fields.
void Phone::describeClass(engine::FieldList& f) {
    f.add("playedJustOne", playedJustOne);
}

// Constructed during static initialisation, which hands describeClass to the engine without an
// explicit call.
static const engine::RegisterClassFields registered{"Phone", Phone::describeClass};

} // namespace game
