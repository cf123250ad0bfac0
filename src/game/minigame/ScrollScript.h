// ScrollScript: scrolls two background pieces downwards. ScrollBg moves them one frame's
// step; with scrollOnUpdate the component calls it every frame itself, and with wrapBelow
// set a piece whose local y has dropped to -wrapBelow jumps up by twice that, so two pieces
// of that height make an endless road.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace game::minigame {

class ScrollScript : public engine::Component {
    VQ_COMPONENT(ScrollScript)
public:
    float speed = 0;
    engine::Ref<engine::SceneObject> background1;
    engine::Ref<engine::SceneObject> background2;
    bool scrollOnUpdate = false;
    float wrapBelow = 0;

    void ScrollBg();
    void onUpdate() override;
    void describe(engine::FieldList& f) override;

private:
    engine::Vector2 direction{0, -1};
};

} // namespace game::minigame
