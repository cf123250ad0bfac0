#include "engine/ui/RectTransform.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::describe(FieldList& f) {
    f.add("anchorMin", anchorMin);
    f.add("anchorMax", anchorMax);
    f.add("anchoredPosition", anchoredPosition);
    f.add("sizeDelta", sizeDelta);
    f.add("pivot", pivot);
}

void RectTransform::fillParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
    pivot = {0.5f, 0.5f};
}

void RectTransform::place(Vector2 anchor, Vector2 position, Vector2 size) {
    anchorMin = anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}

UiGeometry RectTransform::layout(const UiGeometry& parent) const {
    const Rect& pr = parent.local;
    Vector2 span{anchorMax.x - anchorMin.x, anchorMax.y - anchorMin.y};
    Vector2 size{pr.width * span.x + sizeDelta.x, pr.height * span.y + sizeDelta.y};
    // The anchor point for the pivot: the anchors' box, taken at the pivot's fraction.
    Vector2 anchorRef{pr.x + pr.width * (anchorMin.x + span.x * pivot.x),
                      pr.y + pr.height * (anchorMin.y + span.y * pivot.y)};
    Vector2 pivotInParent = anchorRef + anchoredPosition;

    const Transform& t = transform();
    Vector3 scale = t.localScale();
    // Most of the interface is not turned: no angles to work out then.
    const Quaternion q = t.localRotation();
    float c = 1, s = 0;
    if (q.x != 0 || q.y != 0 || q.z != 0) {
        float turn = t.localEulerAngles().z * kDeg2Rad;
        c = std::cos(turn);
        s = std::sin(turn);
    }
    UiGeometry g;
    g.origin = parent.toScreen(pivotInParent);
    // Local axes turned about z, then scaled, then carried by the parent's axes.
    Vector2 ax{c * scale.x, s * scale.x}, ay{-s * scale.y, c * scale.y};
    g.axisX = parent.axisX * ax.x + parent.axisY * ax.y;
    g.axisY = parent.axisX * ay.x + parent.axisY * ay.y;
    g.local = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    return g;
}

UiGeometry RectTransform::geometryOf(const SceneObject& object) {
    if (auto* canvas = object.getComponent<Canvas>(); canvas && canvas->isRootCanvas())
        return canvas->rootGeometry();
    UiGeometry parent;
    if (SceneObject* p = object.parent()) {
        parent = geometryOf(*p);
    } else {
        // Outside any canvas: the screen itself, one unit per pixel.
        parent.local = {0, 0, static_cast<float>(Screen::width()),
                        static_cast<float>(Screen::height())};
    }
    if (auto* rt = object.getComponent<RectTransform>())
        return rt->layout(parent);
    return parent;
}

UiGeometry RectTransform::geometry() const {
    return geometryOf(sceneObject());
}

Rect RectTransform::rect() const {
    return geometry().local;
}

Rect RectTransform::screenRect() const {
    return geometry().screenBounds();
}

} // namespace engine
