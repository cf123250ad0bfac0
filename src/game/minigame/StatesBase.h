// The base of the mini-game's three states. A state is a component on the game manager's
// object or one of its descendants; the game manager finds it there by class.
#pragma once

#include "engine/core/Component.h"

#include <string>

namespace game::minigame {

class StatesBase : public engine::Component {
public:
    /// The concrete state's class name ("MenuState").
    virtual std::string ToString() const { return typeName(); }
    virtual void OnActivate() = 0;
    virtual void OnDeactivate() = 0;
    /// Every frame while the state is current.
    virtual void OnUpdate() = 0;
};

} // namespace game::minigame
