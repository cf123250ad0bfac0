// A game button of the games panel: opens that game's store page in the system browser.
#pragma once

#include "engine/core/Component.h"

#include <string>

namespace game {

class gameButton : public engine::Component {
    VQ_COMPONENT(gameButton)
public:
    std::string URL; // the game's store address

    /// Bound to the button's click.
    void OpenURL();

    void describe(engine::FieldList& f) override { f.add("URL", URL); }
};

} // namespace game
