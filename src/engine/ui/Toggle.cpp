/*
 * Clicks, code and the isOn field all change one flag through setIsOn, which updates the check
 * graphic and then calls the handlers. A call with the current value returns at once.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Runtime.h"
#include "engine/ui/UiService.h"

namespace engine {

void Toggle::describe(FieldList& f) {
    describeSelectable(f);
    f.add("graphic", graphic);
    f.addComputed(
        "isOn", FieldKind::Bool, [this] { return std::string(isOn_ ? "true" : "false"); },
        [this](std::string_view s) {
            if (s != "true" && s != "false")
                return false;
            setIsOn(s == "true");
            return true;
        });
}

bool Toggle::click() {
    if (!isInteractable())
        return false;
    runtime().service<UiService>().setCurrentPressed(&sceneObject());
    setIsOn(!isOn_);
    return true;
}

void Toggle::setIsOnWithoutNotify(bool on) {
    isOn_ = on;
    updateVisuals();
}

void Toggle::setIsOn(bool on) {
    if (on == isOn_)
        return;
    setIsOnWithoutNotify(on);
    // The loop runs over a copy, so a handler can add or remove handlers without invalidating it.
    auto handlers = onValueChanged;
    for (auto& h : handlers)
        if (h)
            h(*this);
}

void Toggle::updateVisuals() {
    if (Graphic* g = graphic.get())
        g->setEnabled(isOn_);
}

} // namespace engine
