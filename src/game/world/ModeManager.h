// ModeManager: the mode buttons of the garage's map list. Left and right step through the
// modes ("Normal", "Portal", "Surf"), the label shows the current one in its own colour, and
// the class-wide usingMode carries the choice into the map. Each load of the garage starts
// again from the first mode.
#pragma once

#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace engine {
class Text;
}

namespace game {

class ModeManager : public engine::Component {
    VQ_COMPONENT(ModeManager)
public:
    static inline std::string usingMode;
    /// Mode names in button order; the first is the default.
    std::vector<std::string> Modes;
    /// The label colour of each mode, in the same order.
    std::vector<engine::Color> colorTextModes;
    int orderMode = 0;
    engine::Ref<engine::Text> textMode;

    /// The right button (true) or the left one (false): the next or previous mode, wrapping.
    void ChangeMode(bool isRight);

    void onStart() override;
    void describe(engine::FieldList& f) override;
    static void describeClass(engine::FieldList& f);
};

} // namespace game
