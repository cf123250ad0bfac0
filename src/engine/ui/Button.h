// Button: runs its click handlers, each handed the button itself, when a press on it is
// released over it, or when click() is called (the script driver). Hidden or
// non-interactable buttons do not fire. While a pointer is held on it, the virtual input
// button of the object's name is held too, so an on-screen "Gas" pedal reads like a key.
#pragma once

#include "engine/ui/Selectable.h"

#include <functional>
#include <vector>

namespace engine {

class Button : public Selectable {
    VQ_COMPONENT(Button)
public:
    using Handler = std::function<void(Button&)>;

    void describe(FieldList& f) override;
    void addListener(Handler h) { onClick.push_back(std::move(h)); }
    void removeAllListeners() { onClick.clear(); }
    bool click() override;

    void onPointerClick(const PointerEvent&) override { click(); }

    std::vector<Handler> onClick;

protected:
    void onHeldChanged(bool held) override;
};

} // namespace engine
