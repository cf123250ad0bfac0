// PlayerInputManager: one call per lane switch, false for the left (red) car and true for
// the right (blue) car. On a desktop, A / left and D / right do the same while the game is
// shown and a game is being played; while the game is shown it holds the keyboard, so the
// car behind the phone hears none of its keys.
#pragma once

#include "engine/core/Component.h"

namespace game::minigame {

enum InputMethod : int { KeyboardInput = 0, MouseInput = 1, TouchInput = 2 };

class PlayerInputManager : public engine::Component {
    VQ_COMPONENT(PlayerInputManager)
public:
    bool isActive = false;
    int inputType = InputMethod::TouchInput;

    /// Switches the lane of the right car (true) or the left car (false).
    void TouchInput(bool leftRight);

    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;
    void describe(engine::FieldList& f) override;
};

} // namespace game::minigame
