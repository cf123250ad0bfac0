/*
 * Keeps an index into the list of mode names and publishes the name it lands on through a
 * class-wide string, which ModeSystem reads when it starts in the map.
 */
#include "game/world/ModeManager.h"

#include "engine/ui/Text.h"

namespace game {

using namespace engine;

static const RegisterClassFields registered{"ModeManager", ModeManager::describeClass};

void ModeManager::onStart() {
    if (!Modes.empty())
        usingMode = Modes[0];
}

void ModeManager::ChangeMode(bool isRight) {
    const int count = static_cast<int>(Modes.size());
    if (count == 0)
        return;
    // With three modes, left from 0 gives -1 and wraps to 2, and right from 2 gives 3 and wraps to
    // 0. The wrap must come before the index is used below.
    orderMode += isRight ? 1 : -1;
    if (orderMode < 0)
        orderMode = count - 1;
    else if (orderMode > count - 1)
        orderMode = 0;
    const auto i = static_cast<std::size_t>(orderMode);
    if (Text* label = textMode.get()) {
        label->text = Modes[i];
        // A colour list shorter than the mode list is allowed: the label then keeps the colour it
        // had.
        if (i < colorTextModes.size())
            label->color = colorTextModes[i];
    }
    usingMode = Modes[i];
}

void ModeManager::describe(FieldList& f) {
    f.add("Modes", Modes);
    f.add("colorTextModes", colorTextModes);
    f.add("orderMode", orderMode);
    f.add("textMode", textMode);
}

void ModeManager::describeClass(FieldList& f) {
    f.add("usingMode", usingMode);
}

} // namespace game
