// ColourPickerWidget: the paint colour picker. It holds hue, saturation, value and alpha
// (each 0..1) and gives them as an RGBA colour. The player sets them by dragging in a
// saturation/value square and a hue strip (child Images it fills with generated
// pictures) or with optional sliders, one per channel. Change handlers get the picker.
#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"

#include <functional>
#include <vector>

namespace engine {

class ColourPickerWidget : public Selectable {
    VQ_COMPONENT(ColourPickerWidget)
public:
    using Handler = std::function<void(ColourPickerWidget&)>;

    void describe(FieldList& f) override;
    void onEnable() override;
    void onUpdate() override;
    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;

    float hue = 0;
    float saturation = 1;
    float value = 1;
    float alpha = 1;
    /// Saturation left to right, value bottom to top, for the current hue.
    Ref<Image> svArea;
    /// Hue bottom to top (or left to right when the strip is wider than tall).
    Ref<Image> hueArea;
    /// Markers placed at the picked spots of the square and the strip (optional).
    Ref<RectTransform> svHandle;
    Ref<RectTransform> hueHandle;
    Ref<Slider> hueSlider;
    Ref<Slider> saturationSlider;
    Ref<Slider> valueSlider;
    Ref<Slider> alphaSlider;
    /// Shows the current colour (optional).
    Ref<Image> preview;
    std::vector<Handler> onColorChanged;

    /// Hue, saturation, value and alpha as RGBA.
    Color currentColor() const;
    /// Sets the channels from an RGBA colour (hue kept when the colour is grey).
    void setColor(Color c);
    void setHSV(float h, float s, float v, float a);

private:
    enum class Drag { None, SV, Hue };
    void apply(float h, float s, float v, float a, bool notify);
    void updateVisuals(bool hueChanged);
    void syncSliders();
    void dragTo(Vector2 screen);
    bool hueVertical() const;

    Drag drag_ = Drag::None;
    TexturePtr hueTexture_;
    TexturePtr svTexture_;
    float svTextureHue_ = -1;
    // The slider values last written or read, to notice the player moving one.
    float synced_[4] = {-1, -1, -1, -1};
};

/// The same widget under its short name.
using ColorPicker = ColourPickerWidget;

} // namespace engine
