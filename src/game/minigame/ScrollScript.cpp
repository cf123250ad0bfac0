/*
 * Moves both background pieces by the same step, scaled by the frame time, so the speed does not
 * depend on the frame rate. An empty reference is skipped.
 */
#include "game/minigame/ScrollScript.h"

#include "engine/core/Runtime.h"

namespace game::minigame {

void ScrollScript::ScrollBg() {
    const float dt = runtime().time().deltaTime();
    const engine::Vector3 step{direction.x * speed * dt, direction.y * speed * dt, 0};
    for (engine::SceneObject* bg : {background1.get(), background2.get()}) {
        if (!bg)
            continue;
        engine::Transform& t = bg->transform();
        engine::Vector3 p = t.localPosition() + t.localRotation() * step;
        // Adding twice the limit keeps the overshoot: with wrapBelow 10, a piece at -10.2 goes to
        // 9.8, and no gap opens between the pieces. A value of 0 or less turns wrapping off.
        if (wrapBelow > 0 && p.y <= -wrapBelow)
            p.y += 2 * wrapBelow;
        t.setLocalPosition(p);
    }
}

void ScrollScript::onUpdate() {
    if (scrollOnUpdate)
        ScrollBg();
}

void ScrollScript::describe(engine::FieldList& f) {
    f.add("speed", speed);
    f.add("direction", direction);
    f.add("background1", background1);
    f.add("background2", background2);
    f.add("scrollOnUpdate", scrollOnUpdate);
    f.add("wrapBelow", wrapBelow);
}

} // namespace game::minigame
