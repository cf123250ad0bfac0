// SoundButton: the menu's sound switch. It flips the app's master volume between exactly 0
// and exactly 1 and shows the matching picture; at any other volume (set by the options
// panel) it does nothing.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace game::minigame {

class SoundButton : public engine::Component {
    VQ_COMPONENT(SoundButton)
public:
    engine::SpritePtr on;
    engine::SpritePtr off;

    void TurnUpDownSound();
    void describe(engine::FieldList& f) override;
};

} // namespace game::minigame
