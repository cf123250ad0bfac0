/*
 * Holds a colour as hue, saturation, value and alpha, and lets the player change it by sliders or
 * by dragging in two picture areas. Setters, moved sliders and drags all end in apply, which
 * clamps and stores the channels, writes them back to the sliders, refreshes the pictures and
 * handles, and then tells the listeners. The sliders are polled in onUpdate against the values
 * last written to them, so a write-back is not mistaken for a move by the player.
 */
#include "engine/ui/ColourPickerWidget.h"

#include "engine/core/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr int kSvSize = 64;
constexpr int kHueLength = 256;
constexpr int kHueThickness = 8;
} // namespace

void ColourPickerWidget::describe(FieldList& f) {
    describeSelectable(f);
    auto channel = [&](const char* name, int index) {
        f.addComputed(
            name, FieldKind::Float,
            [this, index] {
                const float c[4] = {hue, saturation, value, alpha};
                return json::number(c[index]);
            },
            [this, index](std::string_view s) {
                // Starts from the current channels and replaces one, so a write here goes through
                // setHSV and notifies listeners like any other change.
                float c[4] = {hue, saturation, value, alpha};
                try {
                    c[index] = std::stof(std::string(s));
                } catch (...) {
                    // stof throws when the text holds no number or one out of range; the write is
                    // then refused and the colour stays.
                    return false;
                }
                setHSV(c[0], c[1], c[2], c[3]);
                return true;
            });
    };
    channel("hue", 0);
    channel("saturation", 1);
    channel("value", 2);
    channel("alpha", 3);
    f.add("svArea", svArea);
    f.add("hueArea", hueArea);
    f.add("svHandle", svHandle);
    f.add("hueHandle", hueHandle);
    f.add("hueSlider", hueSlider);
    f.add("saturationSlider", saturationSlider);
    f.add("valueSlider", valueSlider);
    f.add("alphaSlider", alphaSlider);
    f.add("preview", preview);
}

Color ColourPickerWidget::currentColor() const {
    return Color::hsv(hue, saturation, value, alpha);
}

void ColourPickerWidget::setHSV(float h, float s, float v, float a) {
    apply(h, s, v, a, true);
}

void ColourPickerWidget::setColor(Color c) {
    float r = math::clamp01(c.r), g = math::clamp01(c.g), b = math::clamp01(c.b);
    float mx = std::max({r, g, b}), mn = std::min({r, g, b});
    float d = mx - mn;
    // A grey has no hue of its own, so the current one is kept and the hue handle does not jump.
    float h = hue;
    // The strongest channel picks the third of the colour wheel: (0, 0.5, 1) has blue on top and d
    // = 1, so h = (-0.5 + 4) / 6, about 0.583.
    if (d > 1e-6f) {
        if (mx == r)
            h = (g - b) / d / 6.0f;
        else if (mx == g)
            h = ((b - r) / d + 2.0f) / 6.0f;
        else
            h = ((r - g) / d + 4.0f) / 6.0f;
        // Reds leaning to blue come out negative and wrap round: (1, 0, 0.5) gives -0.083, which
        // becomes 0.917.
        if (h < 0)
            h += 1;
    }
    // Black would divide by zero, so its saturation is set to 0.
    float s = mx > 1e-6f ? d / mx : 0;
    apply(h, s, mx, c.a, true);
}

void ColourPickerWidget::apply(float h, float s, float v, float a, bool notify) {
    h = math::clamp01(h);
    s = math::clamp01(s);
    v = math::clamp01(v);
    a = math::clamp01(a);
    // Compared after clamping and before storing, so pushing a channel past its limit again does
    // not count as a change.
    bool changed = h != hue || s != saturation || v != value || a != alpha;
    bool hueChanged = h != hue;
    hue = h, saturation = s, value = v, alpha = a;
    syncSliders();
    updateVisuals(hueChanged);
    // Sliders and visuals are refreshed even when nothing changed; only the listeners are skipped.
    if (!changed || !notify)
        return;
    // Runs a copy, so a handler may add or remove listeners while the loop goes on.
    auto handlers = onColorChanged;
    for (auto& fn : handlers)
        if (fn)
            fn(*this);
}

void ColourPickerWidget::syncSliders() {
    Slider* sliders[4] = {hueSlider.get(), saturationSlider.get(), valueSlider.get(),
                          alphaSlider.get()};
    const float channels[4] = {hue, saturation, value, alpha};
    for (int i = 0; i < 4; ++i)
        if (Slider* s = sliders[i]) {
            // Stretches the channel over the slider's own range: 0.25 on a slider from 0 to 360 is
            // 90.
            s->setValueWithoutNotify(s->minValue + (s->maxValue - s->minValue) * channels[i]);
            // Reads the value back rather than keeping the one requested; if the slider stored
            // something else, onUpdate would otherwise see a move every frame.
            synced_[i] = s->value();
        }
}

bool ColourPickerWidget::hueVertical() const {
    Image* img = hueArea.get();
    if (!img)
        return true;
    auto* rt = img->sceneObject().getComponent<RectTransform>();
    if (!rt)
        return true;
    Rect r = rt->rect();
    // A square area counts as vertical, as does a missing one above; the strip, its handle and
    // dragging all rely on this one answer.
    return r.height >= r.width;
}

void ColourPickerWidget::updateVisuals(bool hueChanged) {
    if (Image* img = hueArea.get()) {
        bool vertical = hueVertical();
        int w = vertical ? kHueThickness : kHueLength, h = vertical ? kHueLength : kHueThickness;
        // The width alone tells the orientation, 8 when vertical and 256 when horizontal, so the
        // strip is rebuilt only when the area turns.
        if (!hueTexture_ || hueTexture_->width() != w) {
            hueTexture_ = std::make_shared<Texture>(w, h, TextureFormat::RGBA32, "HueStrip");
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Samples at texel centres, so t runs from 0.5 / 256 to 255.5 / 256 along the
                    // strip.
                    float t = (vertical ? y + 0.5f : x + 0.5f) / kHueLength;
                    hueTexture_->setPixel(x, y, Color::hsv(t, 1, 1));
                }
            hueTexture_->apply();
        }
        img->texture = hueTexture_;
        img->sprite.reset();
    }
    if (Image* img = svArea.get()) {
        if (!svTexture_)
            svTexture_ = std::make_shared<Texture>(kSvSize, kSvSize, TextureFormat::RGBA32,
                                                   "SaturationValue");
        // Refilling takes 4096 texels, so it is done for a new hue only. The second test catches a
        // hue that changed while there was no area to draw.
        if (hueChanged || svTextureHue_ != hue) {
            for (int y = 0; y < kSvSize; ++y)
                for (int x = 0; x < kSvSize; ++x)
                    svTexture_->setPixel(
                        x, y, Color::hsv(hue, (x + 0.5f) / kSvSize, (y + 0.5f) / kSvSize));
            svTexture_->apply();
            svTextureHue_ = hue;
        }
        img->texture = svTexture_;
        img->sprite.reset();
    }
    // The channels already run from 0 to 1, so they serve directly as anchors.
    if (RectTransform* m = svHandle.get())
        m->anchorMin = m->anchorMax = {saturation, value};
    if (RectTransform* m = hueHandle.get())
        m->anchorMin = m->anchorMax = hueVertical() ? Vector2{0.5f, hue} : Vector2{hue, 0.5f};
    if (Image* p = preview.get())
        p->color = currentColor();
}

void ColourPickerWidget::onEnable() {
    // Also records the sliders' values, so the first onUpdate does not take their starting
    // positions for moves. Listeners are not called here.
    syncSliders();
    updateVisuals(true);
}

void ColourPickerWidget::onUpdate() {
    // The sliders are controls of their own; take a channel from one the player moved.
    Slider* sliders[4] = {hueSlider.get(), saturationSlider.get(), valueSlider.get(),
                          alphaSlider.get()};
    float c[4] = {hue, saturation, value, alpha};
    bool moved = false;
    for (int i = 0; i < 4; ++i)
        if (Slider* s = sliders[i]; s && s->value() != synced_[i]) {
            // Channels whose slider did not move keep their current value; apply then records the
            // new slider values, so one move is taken once.
            c[i] = s->normalizedValue();
            moved = true;
        }
    if (moved)
        apply(c[0], c[1], c[2], c[3], true);
}

void ColourPickerWidget::onPointerDown(const PointerEvent& e) {
    // The area is chosen at the press and kept until the next one, so a drag that leaves it goes
    // on along its edge.
    drag_ = Drag::None;
    auto inside = [&](const Ref<Image>& img) {
        auto* rt = img ? img->sceneObject().getComponent<RectTransform>() : nullptr;
        return rt && rt->geometry().contains(e.position);
    };
    if (inside(svArea))
        drag_ = Drag::SV;
    else if (inside(hueArea))
        drag_ = Drag::Hue;
    // A plain press already picks the colour under the pointer, without waiting for a drag.
    dragTo(e.position);
}

void ColourPickerWidget::onDrag(const PointerEvent& e) {
    dragTo(e.position);
}

void ColourPickerWidget::dragTo(Vector2 screen) {
    // Checked on every move, so a picker made non-interactable in the middle of a drag stops
    // following.
    if (drag_ == Drag::None || !isInteractable())
        return;
    Image* img = (drag_ == Drag::SV ? svArea : hueArea).get();
    auto* rt = img ? img->sceneObject().getComponent<RectTransform>() : nullptr;
    if (!rt)
        return;
    UiGeometry g = rt->geometry();
    Vector2 p;
    if (!g.toLocal(screen, p) || g.local.width <= 0 || g.local.height <= 0)
        return;
    // The local rectangle need not start at 0: with x = -50 and width 200, a pointer at 100 gives
    // 0.75.
    float u = math::clamp01((p.x - g.local.x) / g.local.width);
    float v = math::clamp01((p.y - g.local.y) / g.local.height);
    if (drag_ == Drag::SV)
        apply(hue, u, v, alpha, true);
    else
        apply(hueVertical() ? v : u, saturation, value, alpha, true);
}

} // namespace engine
