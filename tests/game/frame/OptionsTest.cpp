/*
 * Runs the options panel, the music object that outlives its scene, and the snow that follows the
 * car in a real `Runtime`, in frames of 1/60 s. Most tests build an `OptionsMap`, step one frame
 * so that `Options` finds its objects and reads the stored values, then call the button and slider
 * handlers directly. The results are read from the scene, the stored preferences and the shared
 * `VehicleSettings`. Tests of the surviving music register two scenes of their own, because they
 * need a second load while the first music plays.
 */
#include "game/frame/Options.h"
#include "game/frame/MainMusic.h"
#include "game/frame/StartOptions.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/io/StoredPrefs.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiFactory.h"
#include "vehicle/VehicleSettings.h"

#include <gtest/gtest.h>

#include <optional>

using namespace engine;
using namespace game;

namespace {

constexpr float kFrame = 1.0f / 60;

// Rounds to whole frames, so 1.5 s is 90 steps. A plain cast could lose a frame when the float
// quotient falls just below a whole number.
void run(Runtime& rt, float seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i)
        rt.step(kFrame);
}

// A map's options as content builds them: the panel with its sliders, picture and arrows,
// the steering pictures in the resources, the spawn point and a car far from it.
struct OptionsMap {
    // Declared before the runtime, so it is in place before the first preference is written and is
    // destroyed after the runtime.
    StoredPrefs::Scope prefs;
    Runtime rt;
    Options* options = nullptr;
    SceneObject* panel = nullptr;
    Slider* global = nullptr;
    Image* picture = nullptr;
    Button* right = nullptr;
    Button* left = nullptr;
    SceneObject* spawn = nullptr;
    SceneObject* car = nullptr;
    Rigidbody* body = nullptr;

    /// A first run, or a later one with the steering choice `stored`.
    explicit OptionsMap(std::optional<int> stored = std::nullopt) {
        // `MusicStart` at 1 marks a later run. Without it `Options` would treat the map as a first
        // run and the stored choice would not be what is tested.
        if (stored) {
            StoredPrefs::SetInt("MusicStart", 1);
            StoredPrefs::SetInt("InputSelect_int", *stored);
        }
        // The vehicle settings are shared by all tests in the process, so a steering mode left by
        // an earlier one is cleared here.
        vehicle::VehicleSettings::reset();
        // Small pictures under the paths `Options` loads from. The tests compare pictures by
        // pointer, so only which one is shown matters, not what is on it.
        for (const char* path : Options::kInputSprites)
            rt.resources().add<Sprite>(path, Sprite::fromTexture(std::make_shared<Texture>(
                                                 4, 4, TextureFormat::RGBA32, path)));
        Runtime::ActivationBatch batch(rt);
        SceneObject& canvas = ui::canvas(rt, "Canvas");
        // `Options` is handed no references in this constructor and has to find the panel, its
        // controls, the spawn point and the car by itself. Keep the object names and the
        // "PlayerCar" tag as they are.
        panel = &ui::panel(canvas, "Options_Panel", {.stretch = true});
        // Starts at 0.3, so the full volume in the first-run test can only have come from
        // `Options`.
        global = &ui::slider(*panel, "Global_Slider", {.size = {300, 30}}, 0, 1, 0.3f);
        picture = &ui::image(*panel, "InputSelect", {.size = {100, 100}});
        right = &ui::button(*panel, "InputRight", ">", {.size = {50, 50}});
        left = &ui::button(*panel, "InputLeft", "<", {.size = {50, 50}});
        spawn = &rt.createObject("CarSpawn");
        // Turned by 40 degrees, so a restart that copied only the position would be noticed.
        spawn->transform().setPositionAndRotation({5, 1, -3}, Quaternion::euler(0, 40, 0));
        rt.createObject("Ground").addComponent<BoxCollider>().size = {500, 0.2f, 500};
        car = &rt.createObject("Car");
        car->setTag("PlayerCar");
        body = &car->addComponent<Rigidbody>();
        car->addComponent<BoxCollider>().size = {2, 1, 4};
        options = &rt.createObject("Options").addComponent<Options>();
    }
    // Null while no picture has been set, which is what a damaged stored choice leads to.
    const Sprite* shown() const { return picture->sprite.get(); }
    const Sprite* sprite(int i) {
        return rt.resources().load<Sprite>(Options::kInputSprites[i]).get();
    }
    // The stored choice; the live one is `InputSelect_int` on the component.
    int choice() const { return StoredPrefs::GetInt("InputSelect_int"); }
};

} // namespace

TEST(Options, FirstRunShowsTheButtonsPictureWithTiltAndWheelOffAndFullVolume) {
    OptionsMap m;
    auto& settings = vehicle::VehicleSettings::shared();
    // Both are switched on first, so finding them off shows that the first frame cleared them.
    settings.useTiltSteering = settings.useSteeringWheel = true;
    m.rt.step(kFrame);
    EXPECT_FALSE(m.panel->activeSelf());
    EXPECT_EQ(m.shown(), m.sprite(2));
    EXPECT_FALSE(settings.useTiltSteering);
    EXPECT_FALSE(settings.useSteeringWheel);
    EXPECT_FLOAT_EQ(m.global->value(), 1.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_FLOAT_EQ(StoredPrefs::GetFloat("Music_Volume"), 0.8f);
    EXPECT_EQ(StoredPrefs::GetInt("MusicStart"), 1);

    m.options->Options_Button();
    EXPECT_TRUE(m.panel->activeSelf());
    m.options->Options_Button();
    EXPECT_FALSE(m.panel->activeSelf());
}

// The choices are 0 for tilt, 1 for the wheel and 2 for the buttons, which turn both flags off.
// Right adds one and left takes one away, wrapping at the ends: right from 2 gives 0, left from 0
// gives 2.
TEST(Options, TheSteeringArrowsWrapBothWays) {
    struct Case {
        int from;
        bool rightArrow;
        int to;
        bool tilt, wheel;
    } cases[] = {{2, true, 0, true, false},
                 {2, false, 1, false, true},
                 {0, false, 2, false, false},
                 {1, true, 2, false, false},
                 {0, true, 1, false, true}};
    for (const Case& c : cases) {
        // A new map for each row, because the starting choice is read from the preferences when
        // the map starts.
        OptionsMap m(c.from);
        m.rt.step(kFrame);
        m.options->InputChange(c.rightArrow ? *m.right : *m.left);
        SCOPED_TRACE(std::to_string(c.from) + (c.rightArrow ? " right" : " left"));
        EXPECT_EQ(m.options->InputSelect_int, c.to);
        EXPECT_EQ(m.choice(), c.to);
        EXPECT_EQ(m.shown(), m.sprite(c.to));
        EXPECT_EQ(vehicle::VehicleSettings::shared().useTiltSteering, c.tilt);
        EXPECT_EQ(vehicle::VehicleSettings::shared().useSteeringWheel, c.wheel);
    }
}

TEST(Options, AnotherButtonOrADamagedStoredChoiceChangesNothing) {
    // 7 lies outside the three choices: no picture is shown, the steering flags stay as they were,
    // and the value is not overwritten.
    OptionsMap m(7);
    // Set after the map is built, since building it resets the vehicle settings.
    vehicle::VehicleSettings::shared().useSteeringWheel = true;
    m.rt.step(kFrame);
    EXPECT_EQ(m.shown(), nullptr);
    EXPECT_TRUE(vehicle::VehicleSettings::shared().useSteeringWheel);
    Button& other = ui::button(*m.panel, "Restart", "R", {.size = {50, 50}});
    m.options->InputChange(other);
    EXPECT_EQ(m.choice(), 7);
}

TEST(Options, RestartPutsAnOverturnedCarAtTheSpawnPointAtRestAndClosesThePanel) {
    OptionsMap m;
    m.rt.step(kFrame);
    m.car->transform().setPositionAndRotation({180, 0.6f, 140}, Quaternion::euler(0, 10, 175));
    // Moving and spinning, so the zeros below show that both were stopped. No frame runs between
    // the restart and the checks, so physics cannot change the result.
    m.body->setVelocity({4, 0, 9});
    m.body->setAngularVelocity({0, 2, 1});
    m.options->Options_Button();
    m.options->Restart();
    EXPECT_FALSE(m.panel->activeSelf());
    EXPECT_EQ(m.car->transform().position(), m.spawn->transform().position());
    EXPECT_LT(Quaternion::angle(m.car->transform().rotation(), m.spawn->transform().rotation()),
              1e-3f);
    EXPECT_EQ(m.body->velocity(), Vector3::zero());
    EXPECT_EQ(m.body->angularVelocity(), Vector3::zero());
}

// A press moves the car by (-1, +2, -1), stands it up and keeps its heading. A press less than 2 s
// after one that worked does nothing.
TEST(Options, TwoSetUprightPressesWithinTwoSecondsLiftTheCarOnce) {
    OptionsMap m;
    m.body->isKinematic = true; // stays where it is put, so each lift shows
    m.car->transform().setPositionAndRotation({10, 0.5f, 20}, Quaternion::euler(20, 75, 170));
    m.rt.step(kFrame);
    // Read back from the car instead of taken as 75, since one rotation can be written as several
    // sets of Euler angles.
    const float yaw = m.car->transform().localEulerAngles().y;
    m.options->RefreshCar();
    EXPECT_LT(Vector3::distance(m.car->transform().position(), {9, 2.5f, 19}), 1e-4f);
    EXPECT_LT(Vector3::distance(m.car->transform().up(), Vector3::up()), 1e-4f);
    EXPECT_NEAR(m.car->transform().eulerAngles().y, yaw, 1e-3f);
    run(m.rt, 1.5f);
    m.options->RefreshCar();
    EXPECT_LT(Vector3::distance(m.car->transform().position(), {9, 2.5f, 19}), 1e-4f);
    // 1.5 + 0.6 = 2.1 s after the first press but only 0.6 s after the second, so the ignored
    // press must not have started the wait again.
    run(m.rt, 0.6f);
    m.options->RefreshCar();
    EXPECT_LT(Vector3::distance(m.car->transform().position(), {8, 4.5f, 18}), 1e-4f);
}

TEST(Options, TheMusicSliderShowsWhatPlaysAndMovingItStoresItForTheNextStart) {
    OptionsMap m(1);
    SceneObject& musicObj = m.rt.createObject("MainMusic");
    AudioSource& music = musicObj.addComponent<AudioSource>();
    music.setVolume(0.25f); // as the phone's start-up left it
    // Assigned after the map is built but before its first frame, so `Options` already has the
    // music when it starts.
    m.options->Music_AS = &music;
    m.options->Music_Slider = &ui::slider(*m.panel, "Music_Slider", {.size = {300, 30}});
    m.rt.step(kFrame);
    EXPECT_FLOAT_EQ(m.options->Music_Slider->value(), 0.25f);
    EXPECT_FLOAT_EQ(music.volume(), 0.25f) << "a map start leaves the music as it plays";

    m.options->Music_Slider->setValue(0.6f);
    // The volume goes to two keys: `Music_Volume` and `musicVolume`. Both have to be written, or
    // the two would disagree at the next start.
    m.options->MUSIC_VolumeChange(*m.options->Music_Slider);
    EXPECT_FLOAT_EQ(music.volume(), 0.6f);
    EXPECT_FLOAT_EQ(StoredPrefs::GetFloat("Music_Volume"), 0.6f);
    EXPECT_FLOAT_EQ(StoredPrefs::GetFloat("musicVolume"), 0.6f) << "what the next start plays";

    music.setVolume(0.3f); // the phone's volume slider, moved later
    // Each frame the slider follows the volume of the music, without storing it: the slider shows
    // 0.3 while the preference stays at 0.6.
    m.rt.step(kFrame);
    EXPECT_FLOAT_EQ(m.options->Music_Slider->value(), 0.3f);
    EXPECT_FLOAT_EQ(StoredPrefs::GetFloat("Music_Volume"), 0.6f) << "only its own slider writes it";
}

TEST(MainMusic, ASecondSceneKeepsTheFirstMusicPlayingAndRemovesItsOwn) {
    Runtime rt;
    auto scene = [](Scene& s) {
        SceneObject& o = s.create("MainMusic");
        auto& source = o.addComponent<AudioSource>();
        // 80,000 samples at 8,000 a second make 10 s, far longer than the test, so the play time
        // does not wrap.
        source.setClip(AudioClip::create("Tune", 1, 8000, std::vector<float>(8000 * 10, 0.1f)));
        source.setLoop(true);
        o.addComponent<MainMusic>();
    };
    rt.registerScene("One", 0, scene);
    rt.registerScene("Two", 1, scene);
    ASSERT_TRUE(rt.loadSceneNow("One"));
    run(rt, 0.5f);
    AudioSource* first = rt.find("MainMusic")->getComponent<AudioSource>();
    ASSERT_TRUE(first->isPlaying());
    rt.loadScene("Two");
    run(rt, 0.5f);
    std::vector<SceneObject*> found;
    // Counts every living object of that name; `find` returns just one and would not reveal a
    // second.
    rt.forEachObject([&](SceneObject& o) {
        if (o.name() == "MainMusic" && !o.destroyed())
            found.push_back(&o);
    });
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->getComponent<AudioSource>(), first);
    EXPECT_TRUE(first->isPlaying());
    // Two runs of 0.5 s make about 1 s of play. Music started again by the second scene could not
    // be past 0.5 s.
    EXPECT_GT(first->time(), 0.9f);
}

TEST(StartOptions, TheSnowRidesAlongWithThePlayerCar) {
    Runtime rt;
    SceneObject& car = rt.createObject("Car");
    car.setTag("PlayerCar");
    car.transform().setPosition({30, 2, -40});
    SceneObject& snow = rt.createObject("Snow");
    rt.createObject("StartOptions").addComponent<StartOptions>().particleObj = &snow;
    rt.step(kFrame);
    EXPECT_EQ(snow.transform().parent(), &car.transform());
    EXPECT_EQ(snow.transform().localPosition(), Vector3(0, 16, 7.5f));
    // With the car at the origin and not turned, the snow's world position equals its local
    // offset, which shows that it moved along.
    car.transform().setPosition({0, 0, 0});
    EXPECT_EQ(snow.transform().position(), Vector3(0, 16, 7.5f));
}

TEST(Options, TheMusicVolumeGoesToTheMusicThatSurvivedNotToTheRemovedCopy) {
    StoredPrefs::Scope prefs;
    StoredPrefs::SetInt("MusicStart", 1);
    StoredPrefs::SetFloat("Music_Volume", 0.3f);
    Runtime rt;
    auto scene = [](Scene& s) { // as the maps build it: the speaker under the music object
        SceneObject& o = s.create("MainMusic");
        // In the second scene this speaker belongs to the copy that is removed, so `Options` has
        // to exchange its reference for the speaker that stayed.
        auto& source = o.createChild("AudioSource").addComponent<AudioSource>();
        o.addComponent<MainMusic>();
        s.create("Options").addComponent<Options>().Music_AS = &source;
    };
    rt.registerScene("One", 0, scene);
    rt.registerScene("Two", 1, scene);
    ASSERT_TRUE(rt.loadSceneNow("One"));
    rt.step(kFrame);
    AudioSource* kept = MainMusic::_instance->sceneObject().getComponentInChildren<AudioSource>();
    rt.loadScene("Two");
    run(rt, 0.1f);
    EXPECT_EQ(MainMusic::_instance->sceneObject().getComponentInChildren<AudioSource>(), kept);
    Options& options = *rt.find("Options")->getComponent<Options>();
    EXPECT_EQ(options.Music_AS.get(), kept);
    Slider& slider = rt.createObject("Music_Slider").addComponent<Slider>();
    // Set without notifying, so the volume can only change through the direct call below.
    slider.setValueWithoutNotify(0.45f);
    options.MUSIC_VolumeChange(slider);
    EXPECT_FLOAT_EQ(kept->volume(), 0.45f);
}
