/*
 * Builds the full-screen photo mode: a camera of its own, a canvas with shutter, look and exit
 * buttons, and the button on the phone's camera screen that opens it. The PhotoMode component sits
 * on the canvas and gets pointers to camera, canvas and phone; every button calls it through a
 * Ref. Camera and canvas both start inactive, so nothing shows until Enter is called.
 */
#include "content/phone/PhotoModeContent.h"

#include "content/SceneKit.h"
#include "content/phone/PhoneArt.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiFactory.h"
#include "game/phone/Phone.h"
#include "game/phone/PhotoMode.h"

namespace content {

using namespace engine;
using game::PhotoMode;

namespace {

// The Ref is checked on each press, so the button on the phone does nothing if the canvas with
// PhotoMode has been destroyed.
template <class Fn> void bind(Button& b, Ref<PhotoMode> mode, Fn fn) {
    b.addListener([mode, fn](Button&) {
        if (PhotoMode* m = mode.get())
            fn(*m);
    });
}

} // namespace

void buildPhotoMode(Scene& scene, game::Phone& phone, SceneObject& cameraScreen) {
    SceneObject& camObj = scene.create("PhotoModeCamera");
    Camera& cam = camObj.addComponent<Camera>();
    cam.clearFlags = CameraClearFlags::Sky;
    cam.farClipPlane = 600;
    // A separate camera in the scene, not a child of the player's, so it can be turned without
    // moving the player's view.
    camObj.setActive(false);

    SceneObject& canvas = addCanvas(scene, "PhotoModeCanvas", 40);
    auto& mode = canvas.addComponent<PhotoMode>();
    mode.camera = &cam;
    mode.screen = &canvas;
    mode.phone = &phone;
    Ref<PhotoMode> ref(mode);

    const Color dark = Color::rgba8(16, 18, 26, 200);
    Image& shutterImg =
        ui::image(canvas, "PhotoModeShutter",
                  {.anchor = {0.5f, 0}, .position = {0, 70}, .size = {96, 96}}, Color::white());
    shutterImg.sprite = phoneart::shutter();
    shutterImg.preserveAspect = true;
    bind(shutterImg.sceneObject().addComponent<Button>(), ref, [](PhotoMode& m) { m.Shutter(); });

    Button& look = colouredButton(canvas, "PhotoModeLook", "",
                                  {.anchor = {0, 0}, .position = {150, 70}, .size = {240, 56}},
                                  dark, 22, true);
    // The label is created empty; PhotoMode keeps this pointer to write the look's name into it.
    mode.lookText = look.sceneObject().getComponentInChildren<Text>();
    bind(look, ref, [](PhotoMode& m) { m.NextLook(); });

    bind(colouredButton(canvas, "PhotoModeExit", "EXIT",
                        {.anchor = {1, 1}, .position = {-90, -48}, .size = {140, 56}}, dark, 22,
                        true),
         ref, [](PhotoMode& m) { m.Exit(); });

    Text& hint = ui::label(canvas, "PhotoModeHint", "Drag to turn and tilt, pinch or wheel to zoom",
                           {.anchor = {0.5f, 1}, .position = {0, -100}, .size = {640, 30}}, 18);
    hint.color = Color(1, 1, 1, 0.85f);
    hint.raycastTarget = false;
    canvas.setActive(false);

    // On the phone's camera screen, under its back arrow's row.
    Button& open = colouredButton(cameraScreen, "PhotoMode", "PHOTO MODE",
                                  {.anchor = {1, 1}, .position = {-46, -14}, .size = {80, 20}},
                                  Color::rgba8(255, 196, 40, 230), 10, true);
    // This button lives outside the canvas, so it can be pressed while the canvas is inactive.
    bind(open, ref, [](PhotoMode& m) { m.Enter(); });
}

} // namespace content
