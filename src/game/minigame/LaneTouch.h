// LaneTouch: a touch area over one half of the game screen ("LeftTouch", "RightTouch"). A
// finger coming down on it switches that side's car at once (no wait for the release), while
// a game is being played.
#pragma once

#include "engine/ui/Selectable.h"

namespace game::minigame {

class LaneTouch : public engine::Selectable {
    VQ_COMPONENT(LaneTouch)
public:
    /// false: the left (red) car; true: the right (blue) car.
    bool leftRight = false;

    void onPointerDown(const engine::PointerEvent&) override { press(); }
    /// The script driver's click: the same as a finger coming down.
    bool click() override;
    void describe(engine::FieldList& f) override;

private:
    void press();
};

} // namespace game::minigame
