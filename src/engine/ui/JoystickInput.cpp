/*
 * Turns a screen position into a stick direction and publishes it as two named input axes.
 * follow() measures the position against the control's rectangle and limits it, then setInput()
 * stores the result, moves the handle and writes the axes. Disabling the control centres the
 * handle and clears both axes.
 */
#include "engine/ui/JoystickInput.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

void JoystickInput::describe(FieldList& f) {
    describeSelectable(f);
    f.add("handle", handle);
    f.add("handleRange", handleRange);
    f.add("deadZone", deadZone);
    f.add("horizontalAxisName", horizontalAxisName);
    f.add("verticalAxisName", verticalAxisName);
    f.addComputed("direction", FieldKind::Vector2, [this] {
        return "[" + json::number(input_.x) + "," + json::number(input_.y) + "]";
    });
}

// Starts centred, with the axes at zero and marked as not engaged.
void JoystickInput::onEnable() {
    setInput({0, 0}, false);
}

void JoystickInput::onDisable() {
    Selectable::onDisable();
    input_ = {0, 0};
    if (RectTransform* h = handle.get())
        h->anchoredPosition = {0, 0};
    Input& in = runtime().service<Input>();
    in.clearControlAxis(horizontalAxisName);
    in.clearControlAxis(verticalAxisName);
}

void JoystickInput::follow(Vector2 screen) {
    auto* rt = sceneObject().getComponent<RectTransform>();
    if (!rt)
        return;
    UiGeometry g = rt->geometry();
    Vector2 p;
    // If the position can't be mapped onto the control, the last direction stays in force.
    if (!g.toLocal(screen, p))
        return;
    // Offset from the background's centre, in units of its radius.
    Vector2 centre{g.local.x + g.local.width * 0.5f, g.local.y + g.local.height * 0.5f};
    Vector2 radius{std::max(g.local.width * 0.5f, 1e-3f), std::max(g.local.height * 0.5f, 1e-3f)};
    Vector2 v{(p.x - centre.x) / radius.x, (p.y - centre.y) / radius.y};
    // Limits the direction to the unit circle: (1.5, 0.5) has length 1.58 and becomes about (0.95,
    // 0.32). Below deadZone it drops to zero, while lengths between the two pass unscaled.
    float len = v.magnitude();
    if (len > 1)
        v = v / len;
    else if (len < deadZone)
        v = {0, 0};
    setInput(v, true);
}

void JoystickInput::setInput(Vector2 v, bool engaged) {
    input_ = v;
    if (RectTransform* h = handle.get()) {
        if (auto* rt = sceneObject().getComponent<RectTransform>()) {
            Rect r = rt->rect();
            // At full tilt the handle sits handleRange times half the size from the centre: 50 for
            // a width of 200 and a range of 0.5.
            h->anchoredPosition = {v.x * r.width * 0.5f * handleRange,
                                   v.y * r.height * 0.5f * handleRange};
        }
    }
    Input& in = runtime().service<Input>();
    in.setControlAxis(horizontalAxisName, v.x, engaged);
    in.setControlAxis(verticalAxisName, v.y, engaged);
}

} // namespace engine
