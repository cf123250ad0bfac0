// JoystickInput: the on-screen joystick. Put it on the background (a round Image with a
// RectTransform); its handle is a child moved with the finger. While shown and active it
// reports its deflection to Input as the axes "Horizontal" and "Vertical" (each -1..1,
// length at most 1) for as long as a finger holds it; let go, it springs back to 0 and the
// keys (WASD/arrows) speak again.
#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

#include <string>

namespace engine {

class JoystickInput : public Selectable {
    VQ_COMPONENT(JoystickInput)
public:
    void describe(FieldList& f) override;
    void onEnable() override;
    void onDisable() override;

    void onPointerDown(const PointerEvent& e) override { follow(e.position); }
    void onDrag(const PointerEvent& e) override { follow(e.position); }
    void onPointerUp(const PointerEvent&) override { setInput({0, 0}, false); }

    Ref<RectTransform> handle;
    /// How far the handle travels, as a fraction of the background's radius.
    float handleRange = 1.0f;
    /// Deflections shorter than this (0..1) read as 0.
    float deadZone = 0.0f;
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";

    /// The current deflection.
    Vector2 direction() const { return input_; }

private:
    void follow(Vector2 screen);
    void setInput(Vector2 v, bool engaged);

    Vector2 input_;
};

} // namespace engine
