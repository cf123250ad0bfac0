// HomeButton: Back to the menu.
#pragma once

#include "engine/core/Component.h"

namespace game::minigame {

class HomeButton : public engine::Component {
    VQ_COMPONENT(HomeButton)
public:
    void OnClickHomeButton();
};

} // namespace game::minigame
