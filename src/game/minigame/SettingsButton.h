// SettingsButton: Opens the settings pop-up over the backdrop.
#pragma once

#include "engine/core/Component.h"

namespace game::minigame {

class SettingsButton : public engine::Component {
    VQ_COMPONENT(SettingsButton)
public:
    void OnClickSettingsButton();
};

} // namespace game::minigame
