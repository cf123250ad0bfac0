// ResetPosition: puts its object back at the top, (0, 18.5, 0) in the world, once it has
// dropped to y -18.5 or below.
#pragma once

#include "engine/core/Component.h"

namespace game::minigame {

class ResetPosition : public engine::Component {
    VQ_COMPONENT(ResetPosition)
public:
    static constexpr float kBottom = -18.5f;
    static constexpr float kTop = 18.5f;
    void onUpdate() override;
};

} // namespace game::minigame
