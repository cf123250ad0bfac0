// GameBackButton: The in-game back button: leaves the game for the menu.
#pragma once

#include "engine/core/Component.h"

namespace game::minigame {

class GameBackButton : public engine::Component {
    VQ_COMPONENT(GameBackButton)
public:
    void OnClickBackButton();
};

} // namespace game::minigame
