// ContinueButton: Starts a game (the menu's play button).
#pragma once

#include "engine/core/Component.h"

namespace game::minigame {

class ContinueButton : public engine::Component {
    VQ_COMPONENT(ContinueButton)
public:
    void OnClickContinueButton();
};

} // namespace game::minigame
