// PlayerStatsButton: Opens the statistics pop-up over the backdrop.
#pragma once

#include "engine/core/Component.h"

namespace game::minigame {

class PlayerStatsButton : public engine::Component {
    VQ_COMPONENT(PlayerStatsButton)
public:
    void OnClickPlayerStatsButton();
};

} // namespace game::minigame
