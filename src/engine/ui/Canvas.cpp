/*
 * Keeps a canvas on the runtime's list of canvases while it is enabled and works out how large one
 * canvas unit is on screen. rootGeometry builds on currentScale, and both read the screen size at
 * every call, so a resize needs no notification.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/ui/UiService.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Canvas::describe(FieldList& f) {
    f.add("sortingOrder", sortingOrder);
    f.addComputed("enabled", FieldKind::Bool,
                  [this] { return std::string(enabled() ? "true" : "false"); });
    f.addComputed(
        "uiScaleMode", FieldKind::String,
        [this] {
            return json::quote(uiScaleMode == CanvasScaleMode::ScaleWithScreenSize
                                   ? "ScaleWithScreenSize"
                                   : "ConstantPixelSize");
        },
        [this](std::string_view s) {
            // Only these two exact names are taken; any other text is refused and leaves the mode
            // as it was.
            if (s == "ScaleWithScreenSize")
                uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
            else if (s == "ConstantPixelSize")
                uiScaleMode = CanvasScaleMode::ConstantPixelSize;
            else
                return false;
            return true;
        });
    f.add("referenceResolution", referenceResolution);
    f.add("matchWidthOrHeight", matchWidthOrHeight);
    f.add("scaleFactor", scaleFactor);
}

Canvas::~Canvas() {
    runtime().leaveKind<Canvas>(this);
}

void Canvas::onEnable() {
    // A canvas is what brings the event system and the overlay to life.
    runtime().service<UiService>();
    runtime().joinKind<Canvas>(this);
}

void Canvas::onDisable() {
    runtime().leaveKind<Canvas>(this);
}

bool Canvas::isRootCanvas() const {
    SceneObject* p = sceneObject().parent();
    // The search starts at the parent, since one from this object could find this very canvas.
    return !p || !p->getComponentInParent<Canvas>();
}

float Canvas::currentScale() const {
    // The floor keeps the scale above zero, because rootGeometry divides by it.
    if (uiScaleMode == CanvasScaleMode::ConstantPixelSize)
        return std::max(scaleFactor, 1e-4f);
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return 1.0f;
    // Blend in log space so that halving one side and doubling the other cancel out.
    float lw = std::log2(static_cast<float>(Screen::width()) / referenceResolution.x);
    float lh = std::log2(static_cast<float>(Screen::height()) / referenceResolution.y);
    float m = math::clamp01(matchWidthOrHeight);
    // At 2560 x 720 against 1280 x 720, lw is 1 and lh is 0; with m at 0.5 the scale is 2^0.5,
    // about 1.41.
    return std::pow(2.0f, lw + (lh - lw) * m);
}

UiGeometry Canvas::rootGeometry() const {
    float s = currentScale();
    UiGeometry g;
    g.origin = {0, 0};
    g.axisX = {s, 0};
    g.axisY = {0, s};
    // Size times axis length gives back the screen: at scale 2, a 2560 x 1440 screen is 1280 x 720
    // units.
    g.local = {0, 0, Screen::width() / s, Screen::height() / s};
    return g;
}

} // namespace engine
