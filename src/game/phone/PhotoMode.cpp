/*
 * Freezes the game and lets the player orbit a separate camera, then undoes it all. Enter notes in
 * member lists what it pauses or switches off and derives yaw, pitch and distance from the game
 * camera's position; Exit walks the same lists, so anything Enter changes needs its counterpart
 * there. In between, each update turns input into those three numbers and placeCamera turns them
 * into a position. Shutter draws through the same camera into a texture, so the picture has the
 * framing on screen. The static isOn guards every one of these steps.
 */
#include "game/phone/PhotoMode.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/TexturePng.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiService.h"
#include "game/phone/Phone.h"
#include "vehicle/VehicleCameraRig.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace game {

using namespace engine;

namespace {

constexpr float kDegToRad = 3.14159265f / 180;
constexpr float kRadToDeg = 180 / 3.14159265f;
/// How far in front of the game's camera the orbit centre lies when there is no car.
constexpr float kNoCarDistance = 6;
/// Pinch: distance change per screen width of finger spread; wheel: per notch.
constexpr float kPinchZoom = 12;
constexpr float kWheelZoom = 0.8f;

// The nine mix numbers are three rows, one for each resulting colour, each weighing the picture's
// red, green and blue.
ScreenLook graded(std::array<float, 9> mix, Vector3 lift, float vignette = 0, float grain = 0) {
    ScreenLook l;
    l.mix = mix;
    l.lift = lift;
    l.vignette = vignette;
    l.grain = grain;
    return l;
}

} // namespace

// --- looks ------------------------------------------------------------------------------

std::optional<ScreenLook> PhotoMode::gradeOf(PhotoLook look) {
    switch (look) {
    case PhotoLook::Warm: // golden hour: reds up, blues down
        return graded({1.08f, 0.04f, 0, 0, 1.0f, 0, 0, -0.02f, 0.86f}, {0.03f, 0.015f, -0.01f});
    case PhotoLook::Cool: // a winter morning
        return graded({0.88f, 0, 0, 0, 0.98f, 0.02f, 0, 0.04f, 1.1f}, {-0.01f, 0.01f, 0.04f});
    case PhotoLook::BlackAndWhite: // the eye's weighting of the three colours
        // Equal rows give all three colours one value, hence grey; the weights add up to 1, so
        // white stays white.
        return graded({0.299f, 0.587f, 0.114f, 0.299f, 0.587f, 0.114f, 0.299f, 0.587f, 0.114f},
                      {0, 0, 0}, 0.25f);
    case PhotoLook::FadedFilm: // half sepia, lifted blacks, soft corners, a little grain
        // The rows add up to 1.15, 1.03 and 0.93, so a neutral grey comes out reddish even before
        // the lift.
        return graded({0.68f, 0.38f, 0.09f, 0.17f, 0.78f, 0.08f, 0.14f, 0.27f, 0.52f},
                      {0.09f, 0.08f, 0.07f}, 0.7f, 0.06f);
    // None ends here, and so does any number outside the enum, which the plain int field could
    // hold.
    default:
        return std::nullopt;
    }
}

const char* PhotoMode::nameOf(PhotoLook look) {
    switch (look) {
    case PhotoLook::Warm:
        return "WARM";
    case PhotoLook::Cool:
        return "COOL";
    case PhotoLook::BlackAndWhite:
        return "BLACK & WHITE";
    case PhotoLook::FadedFilm:
        return "FADED FILM";
    default:
        return "NO LOOK";
    }
}

void PhotoMode::NextLook() {
    // Count is 5, so look 4 is followed by 0.
    look = (look + 1) % static_cast<int>(PhotoLook::Count);
    showLook();
}

void PhotoMode::showLook() {
    const auto l = static_cast<PhotoLook>(look);
    if (Text* t = lookText.get())
        t->text = nameOf(l);
    // While photo mode is off only the label changes; Enter calls this again after setting isOn,
    // which brings the chosen look to the screen.
    if (isOn)
        runtime().service<Renderer>().setScreenLook(gradeOf(l));
}

// --- entering and leaving ---------------------------------------------------------------

void PhotoMode::Enter() {
    // A second Enter would store the time scale of 0 as the one to go back to and empty the lists
    // Exit needs.
    if (isOn || !camera)
        return;
    Runtime& rt = runtime();
    isOn = true;
    timeScale_ = rt.time().timeScale;
    rt.time().timeScale = 0;

    paused_.clear();
    for (AudioSource* s : rt.findObjectsOfType<AudioSource>())
        if (s->isPlaying()) {
            // Only sounds that were playing are noted, so Exit does not start one that was already
            // silent.
            s->pause();
            paused_.emplace_back(*s);
        }

    // The game's camera showing the screen is where the orbit starts from.
    Camera* game = nullptr;
    camerasOff_.clear();
    for (Camera* c : rt.findObjectsOfType<Camera>()) {
        // Cameras that were already off are passed over, or Exit would switch them on.
        if (c == camera.get() || !c->enabled() || !c->sceneObject().activeInHierarchy())
            continue;
        // The first camera drawing to the screen is taken until one tagged "MainCamera" replaces
        // it. Cameras that draw into a texture are switched off too, but never give the starting
        // view.
        if (!c->targetTexture && (!game || c->sceneObject().tag() == "MainCamera"))
            game = c;
        c->setEnabled(false);
        camerasOff_.emplace_back(*c);
    }
    canvasesOff_.clear();
    SceneObject* own = screen.get();
    for (Canvas* c : rt.findObjectsOfType<Canvas>()) {
        // The achievement note stays: one can be earned by a photo.
        if (!c->enabled() || (own && &c->sceneObject() == own) ||
            c->sceneObject().name() == "AchievementNote")
            continue;
        c->setEnabled(false);
        canvasesOff_.emplace_back(*c);
    }

    target_ = nullptr;
    // The orbit's target is the car the game camera follows, else the object tagged "Player"; with
    // neither, orbitCentre uses the fallback point.
    if (game)
        if (auto* rig = game->sceneObject().getComponent<vehicle::VehicleCameraRig>())
            target_ = rig->playerCar;
    if (!target_)
        if (SceneObject* player = rt.findWithTag("Player"))
            target_ = player;
    Camera& cam = *camera;
    if (game) {
        const Transform& g = game->transform();
        // Must be set before orbitCentre is called below, which returns it when there is no
        // target.
        fallbackCentre_ = g.position() + g.forward() * kNoCarDistance;
        // Taking over the lens and background keeps the view from changing abruptly when the
        // cameras swap.
        cam.fieldOfView = game->fieldOfView;
        cam.clearFlags = game->clearFlags;
        cam.backgroundColor = game->backgroundColor;
        cam.farClipPlane = game->farClipPlane;
        cam.cullingMask = game->cullingMask;
        const Vector3 off = g.position() - orbitCentre();
        distance = std::clamp(off.magnitude(), minDistance, maxDistance);
        // The reverse of placeCamera. An offset of (0, 3, 4) has length 5, so the pitch is
        // asin(0.6), about 36.9 degrees, and the yaw is 0. With almost no offset there is no
        // direction to read, so the earlier angles stay.
        if (off.sqrMagnitude() > 1e-6f) {
            pitchDeg =
                std::clamp(std::asin(std::clamp(off.y / off.magnitude(), -1.0f, 1.0f)) * kRadToDeg,
                           minPitchDeg, maxPitchDeg);
            yawDeg = std::atan2(off.x, off.z) * kRadToDeg;
        }
    }
    if (own)
        own->setActive(true);
    cam.sceneObject().setActive(true);
    cam.setEnabled(true);
    // Zero means no pinch is under way, so a spread left from an earlier session cannot cause a
    // jump.
    lastPinch_ = 0;
    placeCamera();
    showLook();
}

void PhotoMode::Exit() {
    // onDestroy calls this as well; without the check, destroying the component outside photo mode
    // would overwrite the game's time scale with the stored one.
    if (!isOn)
        return;
    Runtime& rt = runtime();
    isOn = false;
    rt.service<Renderer>().setScreenLook(std::nullopt);
    if (Camera* c = camera.get())
        c->sceneObject().setActive(false);
    if (SceneObject* own = screen.get())
        own->setActive(false);
    // The objects may have gone since Enter, so each reference is looked up again before use.
    for (auto& c : canvasesOff_)
        if (Canvas* canvas = c.get())
            canvas->setEnabled(true);
    for (auto& c : camerasOff_)
        if (Camera* cam = c.get())
            cam->setEnabled(true);
    for (auto& s : paused_)
        if (AudioSource* source = s.get())
            source->unPause();
    canvasesOff_.clear();
    camerasOff_.clear();
    paused_.clear();
    rt.time().timeScale = timeScale_;
}

// --- the orbit --------------------------------------------------------------------------

Vector3 PhotoMode::orbitCentre() const {
    // The height is added along the world's up axis, so a tilted car does not shift the centre
    // sideways.
    if (SceneObject* t = target_.get())
        return t->transform().position() + Vector3(0, centreHeight, 0);
    return fallbackCentre_;
}

void PhotoMode::placeCamera() {
    Camera* cam = camera.get();
    if (!cam)
        return;
    const float yaw = yawDeg * kDegToRad, pitch = pitchDeg * kDegToRad;
    const Vector3 centre = orbitCentre();
    // A unit vector from the centre to the camera: yaw 0 and pitch 0 point along +z, and a
    // positive pitch raises the camera. Its length of 1 makes distance the true radius.
    const Vector3 dir{std::sin(yaw) * std::cos(pitch), std::sin(pitch),
                      std::cos(yaw) * std::cos(pitch)};
    Transform& t = cam->transform();
    t.setPosition(centre + dir * distance);
    t.lookAt(centre);
}

void PhotoMode::orbitFromInput() {
    Runtime& rt = runtime();
    Input& in = rt.service<Input>();
    const auto& touches = in.touches();
    // A finger on a button must not turn the camera as well.
    if (touches.size() == 1 && !rt.service<UiService>().isPointerOverUi(touches[0].fingerId)) {
        const Vector2 d = touches[0].deltaPosition;
        // At 0.3 degrees per pixel, a drag of 100 pixels turns 30 degrees. Yaw needs no limit
        // because sine and cosine repeat.
        yawDeg -= d.x * degreesPerPixel;
        pitchDeg = std::clamp(pitchDeg - d.y * degreesPerPixel, minPitchDeg, maxPitchDeg);
    }
    if (touches.size() >= 2) {
        // Measured in screen widths, so the same gesture zooms equally at any resolution:
        // spreading by 0.1 brings the camera 1.2 nearer.
        const float spread =
            (touches[0].position - touches[1].position).magnitude() / Screen::width();
        // The first frame of a pinch only records the spread, as there is nothing to compare it
        // with yet.
        if (lastPinch_ > 0)
            distance -= (spread - lastPinch_) * kPinchZoom;
        lastPinch_ = spread;
    } else {
        lastPinch_ = 0;
    }
    distance -= in.mouseScrollDelta() * kWheelZoom;
    // Clamped once, after both pinch and wheel have had their say.
    distance = std::clamp(distance, minDistance, maxDistance);
}

void PhotoMode::onUpdate() {
    if (!isOn)
        return;
    // Neither step scales by elapsed time, so the orbit keeps working at time scale 0.
    orbitFromInput();
    placeCamera();
}

// --- the shutter ------------------------------------------------------------------------

std::string PhotoMode::pictureFileName(const LocalTime& t) {
    char name[64];
    // Padded numbers with the year first make the names sort by time.
    std::snprintf(name, sizeof name, "%s/%04d-%02d-%02d_%02d-%02d-%02d.png", kPicturesFolder,
                  t.year, t.month, t.day, t.hour, t.minute, t.second);
    return name;
}

std::string PhotoMode::freePictureName() const {
    const std::string name = pictureFileName(runtime().service<LocalClock>().now());
    if (!files::exists(name))
        return name;
    // Two shots in one second: the second gets "_2", the next "_3"...
    const std::string stem = name.substr(0, name.size() - 4);
    for (int n = 2;; ++n) {
        std::string next = stem + "_" + std::to_string(n) + ".png";
        if (!files::exists(next))
            return next;
    }
}

bool PhotoMode::Shutter() {
    Camera* cam = camera.get();
    if (!isOn || !cam)
        return false;
    Runtime& rt = runtime();
    Renderer& renderer = rt.service<Renderer>();
    const int w = Screen::width(), h = Screen::height();
    // The texture is kept between shots and made anew only when the screen size changes.
    if (!shot_ || shot_->width() != w || shot_->height() != h)
        shot_ = std::make_shared<RenderTexture>(w, h, "PhotoModeShot");
    // The camera alone, without photo mode's buttons over it, then the look on top.
    cam->targetTexture = shot_;
    renderer.renderCamera(*cam);
    // Without this the camera would go on drawing into the texture instead of the screen.
    cam->targetTexture = nullptr;
    if (auto grade = gradeOf(static_cast<PhotoLook>(look)))
        renderer.applyLook(*shot_, *grade);
    Texture picture(w, h, TextureFormat::RGB24, "PhotoModeShot");
    shot_->readPixels(picture);
    auto png = encodeToPng(picture);
    if (!png) {
        log::warning("The photo could not be encoded");
        return false;
    }
    const std::string name = freePictureName();
    // The two saves are independent: a failure here still lets the gallery try, and lastPicture
    // keeps the name of the last file written.
    const bool saved = files::writeFileAtomic(name, *png);
    if (saved)
        lastPicture = name;
    Phone* p = phone.get();
    // AddPhoto returns false when the gallery is full or its own write fails.
    const bool inGallery = p && p->AddPhoto(*png);
    if (!inGallery)
        log::warning(p && p->photoNumbers.size() >= Phone::kMaxPhotos
                         ? "The gallery is full: the photo is only in " +
                               std::string(kPicturesFolder)
                         : std::string("The photo could not be added to the gallery"));
    return saved || inGallery;
}

// --- fields -----------------------------------------------------------------------------

void PhotoMode::describe(FieldList& f) {
    f.add("camera", camera);
    f.add("screen", screen);
    f.add("lookText", lookText);
    f.add("look", look);
    f.add("yawDeg", yawDeg);
    f.add("pitchDeg", pitchDeg);
    f.add("distance", distance);
    f.add("minDistance", minDistance);
    f.add("maxDistance", maxDistance);
    f.add("lastPicture", lastPicture);
}

void PhotoMode::describeClass(FieldList& f) {
    f.add("isOn", isOn);
    // What a script checks of the pause: the game's time scale.
    f.addComputed("timeScale", FieldKind::Float, [] {
        // Reports the normal scale of 1 when no runtime exists to ask.
        return std::to_string(Runtime::hasCurrent() ? Runtime::current().time().timeScale : 1.0f);
    });
}

// isOn is static and outlives any one component, so the registration also supplies a function that
// sets it back to false.
static const RegisterClassFields registered{"PhotoMode", PhotoMode::describeClass,
                                            [] { PhotoMode::isOn = false; }};

} // namespace game
