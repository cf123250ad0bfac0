// The main menu: no game running, the menu screen shown, the score back at 0.
#pragma once

#include "game/minigame/StatesBase.h"

namespace game::minigame {

class MenuState : public StatesBase {
    VQ_COMPONENT(MenuState)
public:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnUpdate() override;
};

} // namespace game::minigame
