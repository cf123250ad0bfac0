// Ready-made widgets for content and tests: a canvas, and under any parent an image, a
// label, a button with its label, a slider with track/fill/handle, a toggle with its check,
// an input field, the on-screen joystick and the colour picker, each placed by a Place:
//   ui::button(panel, "Gas", "GAS", {.anchor = {1, 0}, .position = {-120, 90}, .size = {160,
//   120}});
#pragma once

#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ColourPickerWidget.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/JoystickInput.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <string>

namespace engine::ui {

/// Where a widget sits in its parent: both anchors at `anchor` (or stretched over the
/// parent with `stretch`), pivot offset `position`, `size` in canvas units.
struct Place {
    Vector2 anchor{0.5f, 0.5f};
    Vector2 position{0, 0};
    Vector2 size{160, 40};
    Vector2 pivot{0.5f, 0.5f};
    bool stretch = false;
};

SceneObject& canvas(Runtime& rt, const std::string& name, Vector2 referenceResolution = {1280, 720},
                    float matchWidthOrHeight = 0.5f, int sortingOrder = 0);
/// A plain object with a RectTransform.
SceneObject& panel(SceneObject& parent, const std::string& name, const Place& place);
Image& image(SceneObject& parent, const std::string& name, const Place& place,
             Color color = Color::white());
Text& label(SceneObject& parent, const std::string& name, const std::string& text,
            const Place& place, int fontSize = 24, TextAnchor alignment = TextAnchor::MiddleCenter);
/// The label is a child named "Text".
Button& button(SceneObject& parent, const std::string& name, const std::string& text,
               const Place& place);
/// Children "Background", "Fill Area/Fill", "Handle Slide Area/Handle".
Slider& slider(SceneObject& parent, const std::string& name, const Place& place, float minValue = 0,
               float maxValue = 1, float value = 0);
/// Children "Background/Checkmark" and "Label".
Toggle& toggle(SceneObject& parent, const std::string& name, const std::string& text,
               const Place& place, bool isOn = true);
/// Children "Text" and "Placeholder".
InputField& inputField(SceneObject& parent, const std::string& name, const Place& place,
                       const std::string& placeholder = "");
/// A round-ish background with a "Handle" child; `place.size` is the diameter box.
JoystickInput& joystick(SceneObject& parent, const std::string& name, const Place& place);
/// A square "SV", a "Hue" strip on its right, an "Alpha" slider below and a "Preview".
ColourPickerWidget& colourPicker(SceneObject& parent, const std::string& name, const Place& place);

} // namespace engine::ui
