// A game just lost: counted, the best score recorded, the game-over pop-up shown, the
// losing sound played, the spawners stopped and the track cleared.
#pragma once

#include "game/minigame/StatesBase.h"

namespace game::minigame {

class GameOverState : public StatesBase {
    VQ_COMPONENT(GameOverState)
public:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnUpdate() override;
};

} // namespace game::minigame
