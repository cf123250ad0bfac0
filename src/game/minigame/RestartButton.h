// RestartButton: Starts a new game from the game-over pop-up or during a game; no click sound.
#pragma once

#include "engine/core/Component.h"

namespace game::minigame {

class RestartButton : public engine::Component {
    VQ_COMPONENT(RestartButton)
public:
    void OnClickRestartButton();
};

} // namespace game::minigame
