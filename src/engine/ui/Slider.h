// Slider: a value between minValue and maxValue (whole numbers optionally), set by
// dragging along its track or by setValue; its fill and handle rectangles follow the value.
// Change handlers get the slider itself and read value().
#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

#include <functional>
#include <vector>

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
    VQ_COMPONENT(Slider)
public:
    using Handler = std::function<void(Slider&)>;

    void describe(FieldList& f) override;
    void onEnable() override;

    /// Fill rectangle, stretched from the start of the track to the value.
    Ref<RectTransform> fillRect;
    /// Handle, anchored at the value along its parent (the track).
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    std::vector<Handler> onValueChanged;

    float value() const { return value_; }
    /// Clamps (and rounds with wholeNumbers); runs the handlers when the value changes.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float n) { setValue(minValue + (maxValue - minValue) * n); }

    void onPointerDown(const PointerEvent& e) override { dragTo(e.position); }
    void onDrag(const PointerEvent& e) override { dragTo(e.position); }

private:
    float clampValue(float v) const;
    void dragTo(Vector2 screen);
    void updateVisuals();

    float value_ = 0;
};

} // namespace engine
