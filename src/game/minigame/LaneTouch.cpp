/*
 * Passes a touch or a scripted click on a lane area to the input manager as one lane switch, only
 * while that manager is active.
 */
#include "game/minigame/LaneTouch.h"

#include "game/minigame/Managers.h"
#include "game/minigame/PlayerInputManager.h"

namespace game::minigame {

void LaneTouch::press() {
    PlayerInputManager* input = Managers::Input();
    if (input && input->isActive)
        input->TouchInput(leftRight);
}

// True means the area was interactable, not that a car changed lane: press() drops the touch while
// no game takes input.
bool LaneTouch::click() {
    if (!isInteractable())
        return false;
    press();
    return true;
}

void LaneTouch::describe(engine::FieldList& f) {
    describeSelectable(f);
    f.add("leftRight", leftRight);
}

} // namespace game::minigame
