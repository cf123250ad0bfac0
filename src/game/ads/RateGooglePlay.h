// The old rating link. The store rating is opened by the menu's rate button, so RateUs does
// nothing; the component stays so that controls bound to it keep working.
#pragma once

#include "engine/core/Component.h"

namespace game {

class Menu;

class RateGooglePlay : public engine::Component {
    VQ_COMPONENT(RateGooglePlay)
public:
    engine::Ref<Menu> menu;

    void RateUs() {}
};

} // namespace game
