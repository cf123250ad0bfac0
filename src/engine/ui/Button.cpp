#include "engine/ui/Button.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/UiService.h"

namespace engine {

void Button::describe(FieldList& f) {
    describeSelectable(f);
    f.addComputed("onClick", FieldKind::Int, [this] { return std::to_string(onClick.size()); });
}

bool Button::click() {
    if (!isInteractable())
        return false;
    runtime().service<UiService>().setCurrentPressed(&sceneObject());
    // A handler may add listeners or hide this button; run the list as it was.
    auto handlers = onClick;
    for (auto& h : handlers)
        if (h)
            h(*this);
    return true;
}

void Button::onHeldChanged(bool held) {
    if (!sceneObject().name().empty())
        runtime().service<Input>().setButtonHeld(sceneObject().name(), held);
}

} // namespace engine
