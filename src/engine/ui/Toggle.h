// Toggle: an on/off switch flipped by a click; its check graphic shows while it is on.
// Change handlers get the toggle itself and read isOn().
#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

#include <functional>
#include <vector>

namespace engine {

class Toggle : public Selectable {
    VQ_COMPONENT(Toggle)
public:
    using Handler = std::function<void(Toggle&)>;

    void describe(FieldList& f) override;
    void onEnable() override { updateVisuals(); }
    bool click() override;
    void onPointerClick(const PointerEvent&) override { click(); }

    /// The check mark, shown while on.
    Ref<Graphic> graphic;
    std::vector<Handler> onValueChanged;

    bool isOn() const { return isOn_; }
    /// Runs the handlers when the state changes.
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);

private:
    void updateVisuals();
    bool isOn_ = true;
};

} // namespace engine
