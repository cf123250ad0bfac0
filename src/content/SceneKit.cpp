/*
 * Makes the common parts of a scene: camera, sun, canvases, coloured buttons and fades, plus one
 * pass that restyles plain buttons. Canvases are layered by their sorting order, and the fades
 * take 1000. styleButtons changes only what already exists under its root, so it has to run after
 * the buttons are added.
 */
#include "content/SceneKit.h"

#include "engine/ui/Contrast.h"

#include <algorithm>

#include "content/GameScenes.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/frame/BlackScreen.h"

namespace content {

using namespace engine;

Camera& addMainCamera(Scene& scene, Vector3 position, Vector3 eulerDeg, Color background,
                      const std::string& name) {
    SceneObject& o = scene.create(name);
    // The tag marks the main camera, whatever name the caller gives the object.
    o.setTag("MainCamera");
    o.transform().setPosition(position);
    o.transform().setEulerAngles(eulerDeg);
    Camera& cam = o.addComponent<Camera>();
    cam.backgroundColor = background;
    return cam;
}

SceneObject& addSun(Scene& scene, Vector3 eulerDeg, Color color, float intensity) {
    SceneObject& o = scene.create("Sun");
    // Only the rotation is set, since a directional light shines the same from anywhere.
    o.transform().setEulerAngles(eulerDeg);
    Light& light = o.addComponent<Light>();
    light.color = color;
    light.intensity = intensity;
    light.shadows = true; // every scene's sun grounds its cars, characters, trees and walls
    return o;
}

Button& colouredButton(SceneObject& parent, const std::string& name, const std::string& text,
                       const ui::Place& place, Color color, int fontSize, bool bold) {
    Button& b = ui::button(parent, name, text, place);
    // The image and the label are looked up separately, so a button lacking one still gets the
    // other styled.
    if (auto* img = b.sceneObject().getComponent<Image>())
        img->color = color;
    if (Transform* t = b.transform().find("Text"))
        if (auto* label = t->sceneObject().getComponent<Text>()) {
            // The ink is worked out once from this colour; recolouring the button later needs a
            // new ink as well.
            label->color = contrast::readableOn(color);
            label->fontSize = fontSize;
            if (bold)
                label->fontStyle = FontStyle::Bold;
        }
    return b;
}

SceneObject& addCanvas(Scene& scene, const std::string& name, int sortingOrder) {
    SceneObject& o = scene.create(name);
    Canvas& c = o.addComponent<Canvas>();
    c.sortingOrder = sortingOrder;
    return o;
}

namespace {
// `reverse` sets both the component's direction and the matching start: a fade-in begins black at
// alpha 1, a fade-out clear at alpha 0.
SceneObject& addFade(SceneObject& canvas, const char* name, bool reverse, bool active) {
    SceneObject& o = canvas.createChild(name);
    o.addComponent<RectTransform>().fillParent();
    Image& img = o.addComponent<Image>();
    img.color = Color(0, 0, 0, reverse ? 1.0f : 0.0f);
    // The image covers the screen even when clear, and would otherwise take the presses meant for
    // the controls below.
    img.raycastTarget = false;
    o.addComponent<game::BlackScreen>().reverse = reverse;
    // Comes last, once the image and the fade are fully set up.
    o.setActive(active);
    return o;
}
} // namespace

SceneObject& addFadeObjects(Scene& scene, bool withFadeOut) {
    SceneObject& canvas = addCanvas(scene, "FadeCanvas", 1000);
    SceneObject& in = addFade(canvas, "FadeIn", true, true);
    if (!withFadeOut)
        return in;
    // Left inactive for the caller to switch on when the scene is to end.
    return addFade(canvas, "FadeOut", false, false);
}

void styleButtons(SceneObject& root) {
    // `true` takes in hidden buttons too, such as those on closed panels.
    for (Button* b : root.getComponentsInChildren<Button>(true)) {
        auto* img = b->sceneObject().getComponent<Image>();
        // Factory-grey buttons get the game's look; coloured ones were styled on purpose.
        if (!img || img->color.r != img->color.g || img->color.g != img->color.b ||
            img->color.r < 0.8f)
            continue;
        // These channels differ, so a second pass no longer sees the button as grey and leaves it
        // alone.
        img->color = Color::rgba8(30, 34, 44, 215);
        if (Transform* t = b->transform().find("Text"))
            if (auto* label = t->sceneObject().getComponent<Text>()) {
                label->color = Color::white();
                // Only raises small labels: 26 becomes 28, while 34 stays.
                label->fontSize = std::max(label->fontSize, 28);
            }
    }
}

} // namespace content
