// Photo mode on the test phone in the city, without a GPU (a shot is its camera's clear
// colour): what entering stops and leaving puts back, and where the shutter files a shot.
#include "PhoneRig.h"

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/TexturePng.h"
#include "engine/ui/Canvas.h"
#include "game/phone/PhotoMode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

using namespace phone_rig;
using game::PhotoMode;

namespace {

// Builds a city with one thing of each kind that photo mode must stop and one that was already
// stopped: cameras, canvases and looping sounds. The tests call PhotoMode directly or feed touches
// and scrolls to Input, step frames so that they take effect, and compare the result with the
// values from before. Shots are followed to both places they go, the phone's list of photo numbers
// and the pictures folder in a temporary directory. Photo mode's on flag is static, so the fixture
// clears it after each test.
struct PhotoModeTest : ::testing::Test {
    testing_support::TempDir dir;
    // Members are destroyed in reverse order, so the world goes before the directory it works in.
    // The phone pointer below needs the world built first.
    PhoneWorld w{dir.path()};
    Phone* p = &w.load("City");
    PhotoMode* mode = nullptr;
    Camera* gameCam = nullptr;
    Camera* idleCam = nullptr;
    Canvas* driving = nullptr;
    Canvas* hiddenBefore = nullptr;
    AudioSource* engineSound = nullptr;
    AudioSource* pausedBefore = nullptr;

    PhotoModeTest() {
        Runtime& rt = *w.rt;
        // A set clock makes the picture names predictable in the shutter test.
        rt.service<LocalClock>().startAt({2026, 12, 25, 10, 30, 0, 5});
        SceneObject& camObj = rt.createObject("VehicleCamera");
        camObj.setTag("MainCamera");
        camObj.transform().setPosition({0, 3, -8});
        gameCam = &camObj.addComponent<Camera>();
        idleCam = &rt.createObject("SpareCamera").addComponent<Camera>();
        // This camera, the second canvas and the second sound are off before photo mode starts. A
        // leave that simply switched everything on would be caught by them.
        idleCam->setEnabled(false);
        driving = &rt.createObject("Canvas").addComponent<Canvas>();
        hiddenBefore = &rt.createObject("OtherCanvas").addComponent<Canvas>();
        hiddenBefore->setEnabled(false);
        // The loop runs over the addresses of the two members, so each new source is stored in the
        // fixture itself and not in a copy of the pointer.
        for (AudioSource** s : {&engineSound, &pausedBefore}) {
            *s = &rt.createObject("Sound").addComponent<AudioSource>();
            (*s)->setClip(track("hum"));
            (*s)->setLoop(true);
            (*s)->play();
        }
        pausedBefore->pause();

        SceneObject& photoCam = rt.createObject("PhotoModeCamera");
        Camera& cam = photoCam.addComponent<Camera>();
        photoCam.setActive(false);
        SceneObject& canvas = rt.createObject("PhotoModeCanvas");
        canvas.addComponent<Canvas>();
        mode = &canvas.addComponent<PhotoMode>();
        mode->camera = &cam;
        mode->screen = &canvas;
        mode->phone = p;
        // The canvas holds the PhotoMode component and is also its screen. It starts inactive, so
        // the tests call Enter on a component whose object is still off.
        canvas.setActive(false);
        rt.time().timeScale = 0.5f;
        w.frames(1);
    }
    // The flag outlives the fixture: a test that ends in photo mode would otherwise hand it on to
    // the next one.
    ~PhotoModeTest() override { PhotoMode::isOn = false; }

    std::vector<std::string> pictures() {
        std::vector<std::string> names;
        const auto folder = dir.path() / PhotoMode::kPicturesFolder;
        // The folder does not exist until something makes it, and a directory iterator would throw
        // on a missing one; no folder gives an empty list.
        if (std::filesystem::is_directory(folder))
            for (const auto& e : std::filesystem::directory_iterator(folder))
                names.push_back(e.path().filename().string());
        // Directory order is unspecified. Sorted, a name ending in .png comes before the same name
        // with _2, because a full stop sorts before an underscore.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(PhotoModeTest, EnteringStopsTheGameAndLeavingPutsBackExactlyWhatItChanged) {
    const Vector3 camAt = gameCam->transform().position();
    mode->Enter();
    w.frames(3);
    EXPECT_TRUE(PhotoMode::isOn);
    EXPECT_EQ(w.rt->time().timeScale, 0);
    EXPECT_FALSE(engineSound->isPlaying());
    EXPECT_FALSE(gameCam->enabled());
    EXPECT_FALSE(driving->enabled());
    EXPECT_TRUE(mode->camera->sceneObject().activeInHierarchy());
    EXPECT_TRUE(mode->screen->activeInHierarchy());

    // Changing the look first gives Exit something to take off, which the screenLook check below
    // relies on.
    mode->NextLook();
    mode->Exit();
    w.frames(1);
    EXPECT_FALSE(PhotoMode::isOn);
    EXPECT_EQ(w.rt->time().timeScale, 0.5f) << "the time scale it had, not 1";
    EXPECT_TRUE(engineSound->isPlaying());
    EXPECT_TRUE(pausedBefore->isPaused()) << "a sound paused before stays paused";
    EXPECT_TRUE(gameCam->enabled());
    EXPECT_FALSE(idleCam->enabled()) << "a camera that was off stays off";
    EXPECT_TRUE(driving->enabled());
    EXPECT_FALSE(hiddenBefore->enabled());
    EXPECT_EQ(gameCam->transform().position(), camAt);
    EXPECT_FALSE(mode->camera->sceneObject().activeSelf());
    EXPECT_FALSE(mode->screen->activeSelf());
    EXPECT_FALSE(w.rt->service<Renderer>().screenLook()) << "no look left on the game";

    mode->Exit(); // twice is harmless
    EXPECT_EQ(w.rt->time().timeScale, 0.5f);
}

TEST_F(PhotoModeTest, ADragTurnsAndTiltsAPinchOrTheWheelZoomsWithinTheLimits) {
    mode->Enter();
    w.frames(1);
    Input& in = w.rt->service<Input>();
    // The expected values are worked out from these starting ones, so the test does not depend on
    // the defaults of the orbit.
    const float yaw = mode->yawDeg, pitch = mode->pitchDeg, far = mode->distance;
    in.feedTouch(0, TouchPhase::Began, {600, 300});
    w.frames(1);
    in.feedTouch(0, TouchPhase::Moved, {700, 320});
    w.frames(1);
    // The finger went 100 pixels right and 20 up in y. Both angles fall by the pixels moved times
    // degreesPerPixel.
    EXPECT_NEAR(mode->yawDeg, yaw - 100 * mode->degreesPerPixel, 1e-3f);
    EXPECT_NEAR(
        mode->pitchDeg,
        std::clamp(pitch - 20 * mode->degreesPerPixel, mode->minPitchDeg, mode->maxPitchDeg),
        1e-3f);
    in.feedTouch(0, TouchPhase::Moved, {700, 5000}); // far up: the tilt stops at its limit
    w.frames(1);
    EXPECT_EQ(mode->pitchDeg, mode->minPitchDeg);
    // The drag has to end before the pinch, or its finger would still be down as a third touch.
    in.feedTouch(0, TouchPhase::Ended, {700, 5000});
    w.frames(1);

    in.feedScroll(2); // two notches towards the car, for one frame only
    // Two notches bring the camera 1.6 nearer, 0.8 each. The second frame shows that the scroll is
    // not applied again, which would make it 3.2.
    w.frames(2);
    EXPECT_NEAR(mode->distance, std::clamp(far - 1.6f, mode->minDistance, mode->maxDistance),
                1e-3f);
    // The pinch starts with the fingers 100 pixels apart; the moves below widen the gap from 200
    // to 800 pixels in seven frames.
    in.feedTouch(1, TouchPhase::Began, {500, 300});
    in.feedTouch(2, TouchPhase::Began, {600, 300});
    w.frames(1);
    for (int x = 700; x <= 1300; x += 100) { // fingers spreading: nearer, down to the limit
        in.feedTouch(2, TouchPhase::Moved, {static_cast<float>(x), 300});
        w.frames(1);
    }
    // Exact equality works here because the distance stops on the limit itself.
    EXPECT_EQ(mode->distance, mode->minDistance);
    // The camera looks at the orbit's centre from where the orbit puts it.
    const Vector3 toCentre = -mode->camera->transform().forward();
    // The vector has length one and points from the orbit's centre back to the camera, so its
    // height is the sine of the tilt whatever the yaw is.
    EXPECT_NEAR(toCentre.y, std::sin(mode->pitchDeg * 3.14159265f / 180), 1e-3f);
}

TEST_F(PhotoModeTest, ASceneChangeInPhotoModeDoesNotLeaveTheNextSceneStandingStill) {
    mode->Enter();
    // Exit is not called: the scene change alone has to end photo mode. The time scale belongs to
    // the runtime, which lives on into the next scene, so a leftover 0 would freeze it.
    w.load("Garage");
    EXPECT_FALSE(PhotoMode::isOn);
    EXPECT_EQ(w.rt->time().timeScale, 0.5f);
}

TEST_F(PhotoModeTest, TheShutterFilesEachShotInTheGalleryAndInPicturesByTheClock) {
    EXPECT_FALSE(mode->Shutter()) << "only in photo mode";
    mode->Enter();
    ASSERT_TRUE(mode->Shutter());
    // No frame passes between the two shots, so both want the same name. The second gets _2 and
    // does not overwrite the first.
    ASSERT_TRUE(mode->Shutter()); // the same second
    EXPECT_EQ(pictures(),
              (std::vector<std::string>{"2026-12-25_10-30-00.png", "2026-12-25_10-30-00_2.png"}))
        << "each written whole under its name, nothing else left in the folder";
    EXPECT_EQ(p->photoNumbers, (std::vector<std::int32_t>{0, 1}));
    // The stored list must match the one in memory right after the shot, without waiting for a
    // frame.
    EXPECT_EQ(StoredPrefs::GetIntArray("photoNumbers"), p->photoNumbers);
    auto bytes = files::readFile("Pictures/2026-12-25_10-30-00.png");
    ASSERT_TRUE(bytes);
    // The one-pixel texture is only a target for loading; the size checked below comes from the
    // picture.
    Texture shot(1, 1, TextureFormat::RGB24);
    ASSERT_TRUE(loadImage(shot, *bytes));
    EXPECT_EQ(shot.width(), Screen::width());
    EXPECT_EQ(shot.height(), Screen::height());

    // A full gallery: the shot still goes to Pictures.
    while (p->photoNumbers.size() < Phone::kMaxPhotos)
        ASSERT_TRUE(mode->Shutter());
    const std::size_t before = pictures().size();
    EXPECT_TRUE(mode->Shutter());
    EXPECT_EQ(p->photoNumbers.size(), Phone::kMaxPhotos);
    EXPECT_EQ(pictures().size(), before + 1);
}

TEST_F(PhotoModeTest, APictureThatCannotBeWrittenLeavesNoFileAndTheGalleryStillGetsTheShot) {
    // An ordinary file under the folder's name makes it impossible to create the folder or write
    // into it.
    std::ofstream(dir.path() / PhotoMode::kPicturesFolder) << "not a folder";
    mode->Enter();
    // Shutter still reports success, because the gallery took the shot; only the empty lastPicture
    // tells that no picture was written.
    EXPECT_TRUE(mode->Shutter());
    EXPECT_EQ(mode->lastPicture, "");
    EXPECT_EQ(p->photoNumbers, (std::vector<std::int32_t>{0}));
    // The file in the way must be left alone, neither deleted nor replaced by a folder.
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / PhotoMode::kPicturesFolder));
}

} // namespace
