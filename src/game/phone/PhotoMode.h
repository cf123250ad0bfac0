// Photo mode, opened from the phone's camera screen. The game stands still (time scale 0,
// every playing sound paused), the driving screen and the phone hide, and photo mode's own
// camera orbits the car: a drag turns it round the car and tilts it up or down, a pinch or
// the mouse wheel brings it nearer or further. One of five looks grades the whole picture.
// The shutter saves the picture at the screen's size twice: into the phone's gallery (one of
// its seven photos) and as a PNG in "Pictures" under the data folder, named by the date and
// time, where the player can find it. Leaving puts back the time scale, the sounds, the
// cameras and the screens exactly as they were.
#pragma once

#include "engine/core/Component.h"
#include "engine/platform/LocalClock.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScreenLook.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class AudioSource;
class Camera;
class Canvas;
class Text;
} // namespace engine

namespace game {

class Phone;

enum class PhotoLook { None = 0, Warm, Cool, BlackAndWhite, FadedFilm, Count };

class PhotoMode : public engine::Component {
    VQ_COMPONENT(PhotoMode)
public:
    static constexpr const char* kPicturesFolder = "Pictures";

    engine::Ref<engine::Camera> camera;      // photo mode's own; off outside it
    engine::Ref<engine::SceneObject> screen; // its controls, on a canvas of their own
    engine::Ref<engine::Text> lookText;      // the chosen look's name
    engine::Ref<Phone> phone;                // the gallery the shutter adds to
    /// Photo mode is on (class-wide: one at a time).
    static inline bool isOn = false;
    int look = 0; // a PhotoLook
    float yawDeg = 0;
    float pitchDeg = 15;
    float distance = 6;
    float minDistance = 2.5f;
    float maxDistance = 16;
    float minPitchDeg = -5;
    float maxPitchDeg = 80;
    float degreesPerPixel = 0.3f;
    /// Height of the orbit's centre above the car's origin.
    float centreHeight = 0.8f;
    /// The file the last shutter wrote under the data folder ("" before any).
    std::string lastPicture;

    void Enter();
    void Exit();
    /// The next look (after the last, none again).
    void NextLook();
    /// Saves the picture; false when neither file could be written.
    bool Shutter();

    /// The grade of a look; nullopt for none.
    static std::optional<engine::ScreenLook> gradeOf(PhotoLook look);
    static const char* nameOf(PhotoLook look);
    /// "Pictures/2026-12-25_09-41-30.png" for that local time.
    static std::string pictureFileName(const engine::LocalTime& t);

    void onUpdate() override;
    /// A scene change while photo mode is on must not leave the next scene standing still.
    void onDestroy() override { Exit(); }
    void describe(engine::FieldList& f) override;
    static void describeClass(engine::FieldList& f);

private:
    engine::Vector3 orbitCentre() const;
    void placeCamera();
    void orbitFromInput();
    void showLook();
    std::string freePictureName() const;

    // What Enter changed, to put back on Exit.
    float timeScale_ = 1;
    std::vector<engine::Ref<engine::AudioSource>> paused_;
    std::vector<engine::Ref<engine::Camera>> camerasOff_;
    std::vector<engine::Ref<engine::Canvas>> canvasesOff_;
    engine::Ref<engine::SceneObject> target_;
    engine::Vector3 fallbackCentre_;
    float lastPinch_ = 0;
    engine::RenderTexturePtr shot_;
};

} // namespace game
