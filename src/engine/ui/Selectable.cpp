/*
 * Counts pressed pointers so that onHeldChanged fires for the first press and the last release,
 * and works out interactability and tint on demand from the control and the objects above it.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

bool Selectable::isInteractable() const {
    if (!interactable || !isActiveAndEnabled())
        return false;
    for (const SceneObject* o = &sceneObject(); o; o = o->parent())
        if (auto* g = o->getComponent<CanvasGroup>(); g && g->enabled() && !g->interactable)
            return false;
    return true;
}

Color Selectable::tint() const {
    if (!isInteractable())
        return disabledColor;
    return held() ? pressedColor : normalColor;
}

void Selectable::pointerDown(const PointerEvent& e) {
    if (presses_++ == 0)
        onHeldChanged(true);
    onPointerDown(e);
}

void Selectable::pointerUp(const PointerEvent& e) {
    // A release that arrives after onDisable has cleared the count is ignored.
    if (presses_ == 0)
        return;
    // Runs before the count drops, so held() is still true inside it.
    onPointerUp(e);
    if (--presses_ == 0)
        onHeldChanged(false);
}

void Selectable::onDisable() {
    if (presses_ > 0) {
        // Cleared first, so held() is already false in the callback.
        presses_ = 0;
        onHeldChanged(false);
    }
}

void Selectable::describeSelectable(FieldList& f) {
    f.add("interactable", interactable);
}

} // namespace engine
