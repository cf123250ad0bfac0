// Selectable: the base of controls that react to the pointer (button, slider, toggle, input
// field, joystick, colour picker). The event system sends it presses, drags, releases and
// clicks that land on its graphics or their children; while it is not interactable it still
// catches the pointer but does nothing, and it is tinted as disabled.
#pragma once

#include "engine/core/Component.h"

namespace engine {

struct PointerEvent {
    int pointerId = 0;
    Vector2 position;      // screen pixels
    Vector2 pressPosition; // where this press began
    Vector2 delta;         // movement since the last event of this press
};

class Selectable : public Component {
public:
    bool interactable = true;
    /// The control that goes back from its screen (a "Back" or "Close" button, a map's
    /// options button): Escape or a gamepad's back button presses the topmost shown one.
    bool backControl = false;
    Color normalColor = Color::white();
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};

    /// Interactable, enabled, shown, and no canvas group above turns interaction off.
    bool isInteractable() const;
    /// A pointer that went down on this control is still down.
    bool held() const { return presses_ > 0; }
    /// The tint for graphics on the control's own object.
    Color tint() const;

    /// Acts as if the player had pressed and released it (the script driver's click).
    /// False when it is hidden or not interactable, or has no click of its own.
    virtual bool click() { return false; }

    // --- from the event system -----------------------------------------------------------
    void pointerDown(const PointerEvent& e);
    void pointerUp(const PointerEvent& e);
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    /// Released over the control it was pressed on.
    virtual void onPointerClick(const PointerEvent&) {}
    /// Another control or empty space was pressed.
    virtual void onDeselect() {}

    void onDisable() override;

protected:
    /// The number of pointers held on it changed from 0 or to 0.
    virtual void onHeldChanged(bool /*held*/) {}
    void describeSelectable(FieldList& f);

private:
    int presses_ = 0;
};

} // namespace engine
