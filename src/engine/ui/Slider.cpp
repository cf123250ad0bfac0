/*
 * Keeps one clamped value and maps it both ways: a pointer position becomes a fraction of the
 * track and then a value, and the stored value becomes anchors for the fill and handle. Drags and
 * script calls meet in setValue, which stores, moves the rectangles and then tells the handlers.
 * Range and direction are plain fields, so a change to them shows only at the next set or enable.
 */
#include "engine/ui/Slider.h"

#include "engine/core/SceneObject.h"

#include <cmath>

namespace engine {

void Slider::describe(FieldList& f) {
    describeSelectable(f);
    f.add("fillRect", fillRect);
    f.add("handleRect", handleRect);
    f.add("minValue", minValue);
    f.add("maxValue", maxValue);
    f.add("wholeNumbers", wholeNumbers);
    f.addComputed(
        "value", FieldKind::Float, [this] { return json::number(value_); },
        [this](std::string_view s) {
            try {
                // Goes through setValue, so a loaded value is clamped and can run the handlers;
                // text that stof cannot parse gives false.
                setValue(std::stof(std::string(s)));
            } catch (...) {
                return false;
            }
            return true;
        });
}

void Slider::onEnable() {
    updateVisuals();
}

float Slider::clampValue(float v) const {
    // minValue may lie above maxValue, so the bounds are sorted before clamping.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = math::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::setValueWithoutNotify(float v) {
    value_ = clampValue(v);
    updateVisuals();
}

void Slider::setValue(float v) {
    float old = value_;
    setValueWithoutNotify(v);
    if (value_ == old)
        return;
    // A copy, so a handler may add or remove handlers without breaking this loop.
    auto handlers = onValueChanged;
    for (auto& h : handlers)
        if (h)
            h(*this);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue)
        return 0;
    return math::clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::updateVisuals() {
    float n = normalizedValue();
    bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    auto axis = [&](Vector2& v) -> float& { return vertical ? v.y : v.x; };
    // At n = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed; anchors on the other axis
    // are not touched.
    if (RectTransform* fill = fillRect.get()) {
        axis(fill->anchorMin) = reversed ? 1 - n : 0;
        axis(fill->anchorMax) = reversed ? 1 : n;
    }
    if (RectTransform* handle = handleRect.get()) {
        axis(handle->anchorMin) = axis(handle->anchorMax) = reversed ? 1 - n : n;
    }
}

void Slider::dragTo(Vector2 screen) {
    if (!isInteractable())
        return;
    // The track is the handle's parent (or the fill's), else the slider itself.
    const SceneObject* track = &sceneObject();
    // The handle's anchors are fractions of this parent, so measuring here puts the handle under
    // the pointer. The handle itself moves with the value and could not serve as the scale.
    if (RectTransform* h = handleRect.get(); h && h->sceneObject().parent())
        track = h->sceneObject().parent();
    else if (RectTransform* f = fillRect.get(); f && f->sceneObject().parent())
        track = f->sceneObject().parent();
    UiGeometry g = RectTransform::geometryOf(*track);
    Vector2 p;
    if (!g.toLocal(screen, p))
        return;
    bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    // local.x is the left edge relative to the pivot: with -100, a width of 200 and p.x = -50, n
    // is 0.25, which RightToLeft turns into 0.75.
    float n = vertical ? (g.local.height > 0 ? (p.y - g.local.y) / g.local.height : 0)
                       : (g.local.width > 0 ? (p.x - g.local.x) / g.local.width : 0);
    n = math::clamp01(n);
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom)
        n = 1 - n;
    setNormalizedValue(n);
}

} // namespace engine
