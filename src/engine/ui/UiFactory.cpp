/*
 * Builds widgets as small object trees: panel makes a placed child, image and label add a graphic
 * to one, and the larger builders combine these and then hand the parts to a controlling
 * component. Children are made back to front, since UiService draws an object's children in list
 * order. Parts are assigned before a starting value is set, so that value reaches them. The
 * returned references do not own anything; the objects belong to the scene tree.
 */
#include "engine/ui/UiFactory.h"

#include <cmath>

namespace engine::ui {

namespace {

RectTransform& placeOn(SceneObject& o, const Place& p) {
    auto& rt = o.addComponent<RectTransform>();
    // A stretched place uses none of its anchor, position, size or pivot here, though builders
    // that derive inner sizes still read place.size.
    if (p.stretch) {
        rt.fillParent();
    } else {
        rt.place(p.anchor, p.position, p.size);
        rt.pivot = p.pivot;
    }
    return rt;
}

const Color kControl{0.92f, 0.92f, 0.92f, 1};

// A white disc with a soft edge, shared by every joystick.
SpritePtr disc() {
    // Built on the first call and kept from then on, so later joysticks reuse one texture.
    static SpritePtr sprite;
    if (!sprite) {
        constexpr int n = 128;
        auto tex = std::make_shared<Texture>(n, n, TextureFormat::RGBA32, "Disc");
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Measured from the pixel's centre to the disc's centre. The distance left to the
                // 64-pixel radius becomes the alpha, which fades over the last pixel: at (127, 64)
                // the offset is (63.5, 0.5), edge is about 0.5 and the pixel is half transparent.
                // Corners give a negative edge, clamped to 0.
                float dx = x + 0.5f - n / 2.0f, dy = y + 0.5f - n / 2.0f;
                float edge = n / 2.0f - std::sqrt(dx * dx + dy * dy);
                tex->setPixel(x, y, Color(1, 1, 1, math::clamp01(edge)));
            }
        tex->apply();
        sprite = Sprite::fromTexture(tex);
    }
    return sprite;
}
const Color kTrack{0.35f, 0.35f, 0.38f, 1};
const Color kLabel{0.12f, 0.12f, 0.12f, 1};

} // namespace

SceneObject& canvas(Runtime& rt, const std::string& name, Vector2 referenceResolution,
                    float matchWidthOrHeight, int sortingOrder) {
    SceneObject& o = rt.createObject(name);
    o.addComponent<RectTransform>();
    auto& c = o.addComponent<Canvas>();
    c.referenceResolution = referenceResolution;
    c.matchWidthOrHeight = matchWidthOrHeight;
    c.sortingOrder = sortingOrder;
    return o;
}

SceneObject& panel(SceneObject& parent, const std::string& name, const Place& place) {
    SceneObject& o = parent.createChild(name);
    placeOn(o, place);
    return o;
}

Image& image(SceneObject& parent, const std::string& name, const Place& place, Color color) {
    SceneObject& o = panel(parent, name, place);
    auto& img = o.addComponent<Image>();
    img.color = color;
    return img;
}

Text& label(SceneObject& parent, const std::string& name, const std::string& text,
            const Place& place, int fontSize, TextAnchor alignment) {
    SceneObject& o = panel(parent, name, place);
    auto& t = o.addComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.alignment = alignment;
    return t;
}

Button& button(SceneObject& parent, const std::string& name, const std::string& text,
               const Place& place) {
    // The button component goes on the background's own object, so a hit on the background finds
    // it without climbing to a parent.
    Image& bg = image(parent, name, place, kControl);
    auto& b = bg.sceneObject().addComponent<Button>();
    Text& t = label(bg.sceneObject(), "Text", text, {.stretch = true}, 24);
    t.color = kLabel;
    t.raycastTarget = false;
    return b;
}

Slider& slider(SceneObject& parent, const std::string& name, const Place& place, float minValue,
               float maxValue, float value) {
    SceneObject& o = panel(parent, name, place);
    image(o, "Background", {.anchor = {0.5f, 0.5f}, .size = {0, 0}, .stretch = true}, kTrack);
    SceneObject& fillArea = panel(o, "Fill Area", {.stretch = true});
    Image& fill = image(fillArea, "Fill", {.stretch = true}, Color(0.3f, 0.6f, 1.0f, 1));
    SceneObject& handleArea = panel(o, "Handle Slide Area", {.stretch = true});
    Image& handle = image(handleArea, "Handle", {.stretch = true}, kControl);
    // Both x anchors sit on the left edge, so the handle's width is sizeDelta.x alone, while its
    // height follows the slide area. Taking the slider's height as width gives a 40-unit wide
    // handle for a 160 by 40 slider.
    auto* hrt = handle.sceneObject().getComponent<RectTransform>();
    hrt->anchorMin = {0, 0};
    hrt->anchorMax = {0, 1};
    hrt->sizeDelta = {place.size.y, 0};

    auto& s = o.addComponent<Slider>();
    s.fillRect = fill.sceneObject().getComponent<RectTransform>();
    s.handleRect = hrt;
    s.minValue = minValue;
    s.maxValue = maxValue;
    // Comes after the rects and the range, so the value is applied with its final limits and
    // parts, and no change handler runs during construction.
    s.setValueWithoutNotify(value);
    return s;
}

Toggle& toggle(SceneObject& parent, const std::string& name, const std::string& text,
               const Place& place, bool isOn) {
    SceneObject& o = panel(parent, name, place);
    auto& tg = o.addComponent<Toggle>();
    // The box is a square as tall as the row, its centre half a box from the left edge. A 160 by
    // 40 row gets a box from x 0 to 40 and a check 24 units wide.
    float box = place.size.y;
    Image& bg =
        image(o, "Background",
              {.anchor = {0, 0.5f}, .position = {box * 0.5f, 0}, .size = {box, box}}, kControl);
    Image& check = image(bg.sceneObject(), "Checkmark", {.size = {box * 0.6f, box * 0.6f}},
                         Color(0.2f, 0.7f, 0.3f, 1));
    // The label catches the pointer too, so the whole row flips the toggle.
    Text& t = label(o, "Label", text, {.stretch = true}, 22, TextAnchor::MiddleLeft);
    t.color = Color(0.9f, 0.9f, 0.9f, 1);
    auto* lrt = t.sceneObject().getComponent<RectTransform>();
    // Narrows the stretched label by 1.2 boxes and shifts it by half of that, so with a centred
    // pivot only its left side moves in. In a 160 by 40 row it spans x 48 to 160, 8 units clear of
    // the box.
    lrt->anchoredPosition = {box * 0.6f, 0};
    lrt->sizeDelta = {-box * 1.2f, 0};
    tg.graphic = &check;
    // Needs graphic assigned first. setIsOn would return early for true, the toggle's initial
    // state, while this call refreshes the check either way.
    tg.setIsOnWithoutNotify(isOn);
    return tg;
}

InputField& inputField(SceneObject& parent, const std::string& name, const Place& place,
                       const std::string& placeholder) {
    Image& bg = image(parent, name, place, Color::white());
    auto& f = bg.sceneObject().addComponent<InputField>();
    Text& text = label(bg.sceneObject(), "Text", "", {.stretch = true}, 22, TextAnchor::MiddleLeft);
    text.color = kLabel;
    // Neither text takes hits, so a tap on the words lands on the background that carries the
    // field.
    text.raycastTarget = false;
    Text& hint = label(bg.sceneObject(), "Placeholder", placeholder, {.stretch = true}, 22,
                       TextAnchor::MiddleLeft);
    hint.color = Color(0.5f, 0.5f, 0.5f, 1);
    hint.raycastTarget = false;
    f.textComponent = &text;
    f.placeholder = &hint;
    return f;
}

JoystickInput& joystick(SceneObject& parent, const std::string& name, const Place& place) {
    Image& bg = image(parent, name, place, Color(1, 1, 1, 0.35f));
    Image& handle =
        image(bg.sceneObject(), "Handle", {.size = {place.size.x * 0.45f, place.size.y * 0.45f}},
              Color(1, 1, 1, 0.8f));
    // Keeps the handle from covering the background in hit tests; the background's object holds
    // the joystick.
    handle.raycastTarget = false;
    bg.sprite = disc();
    handle.sprite = disc();
    auto& j = bg.sceneObject().addComponent<JoystickInput>();
    j.handle = handle.sceneObject().getComponent<RectTransform>();
    return j;
}

ColourPickerWidget& colourPicker(SceneObject& parent, const std::string& name, const Place& place) {
    SceneObject& o = panel(parent, name, place);
    const float w = place.size.x, h = place.size.y;
    const float strip = w * 0.12f, gap = w * 0.04f, sliderH = h * 0.12f;
    // The largest square that leaves room for the strip on its right and the slider below. For 200
    // by 160, strip is 24, gap 8 and sliderH 19.2, so the square is min(168, 132.8) = 132.8 and
    // height is the limit.
    const float square = std::min(w - strip - gap, h - sliderH - gap);
    // Anchor and pivot share the top-left corner, so position is the offset of that corner and the
    // square hangs down from it.
    Image& sv = image(
        o, "SV", {.anchor = {0, 1}, .position = {0, 0}, .size = {square, square}, .pivot = {0, 1}});
    Image& hue = image(o, "Hue",
                       {.anchor = {0, 1},
                        .position = {square + gap, 0},
                        .size = {strip, square},
                        .pivot = {0, 1}});
    Slider& alpha =
        slider(o, "Alpha",
               {.anchor = {0, 0}, .position = {0, 0}, .size = {square, sliderH}, .pivot = {0, 0}},
               0, 1, 1);
    Image& preview = image(o, "Preview",
                           {.anchor = {0, 0},
                            .position = {square + gap, 0},
                            .size = {strip, sliderH},
                            .pivot = {0, 0}});
    Image& svMark = image(sv.sceneObject(), "Marker", {.size = {10, 10}}, Color::white());
    // The markers lie over the areas they mark and must not take the presses meant for them.
    svMark.raycastTarget = false;
    // Four units wider than the strip, so the marker sticks out 2 on each side.
    Image& hueMark = image(hue.sceneObject(), "Marker", {.size = {strip + 4, 4}}, Color::white());
    hueMark.raycastTarget = false;

    auto& p = o.addComponent<ColourPickerWidget>();
    p.svArea = &sv;
    p.hueArea = &hue;
    p.svHandle = svMark.sceneObject().getComponent<RectTransform>();
    p.hueHandle = hueMark.sceneObject().getComponent<RectTransform>();
    p.alphaSlider = &alpha;
    p.preview = &preview;
    // Feeds the picker its own initial values once every part is assigned; called earlier, it
    // would run without them.
    p.setHSV(p.hue, p.saturation, p.value, p.alpha);
    return p;
}

} // namespace engine::ui
