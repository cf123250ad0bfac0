/*
 * Advances a progress value by the frame's share of the duration, applies the end rule of the
 * mode, then places the object at that point of the spline. Progress and direction are both
 * fields, so a walker can start partway along or already heading back. Without a spline the
 * progress still runs, but the object stays put.
 */
#include "game/world/SplineWalker.h"

#include "engine/core/Runtime.h"
#include "game/world/BezierSpline.h"

namespace game {

using namespace engine;

void SplineWalker::onUpdate() {
    // A zero or negative duration would make the step infinite; such a walker ends its pass
    // on every frame instead.
    const float step = duration > 0 ? runtime().time().deltaTime() / duration : 1.0f;
    if (goingForward) {
        progress += step;
        // Overshoot is carried over so the speed stays even at the ends: 1.1 becomes 0.1 in Loop
        // and 0.9 in PingPong, while Once holds 1. Exactly 1 is still inside the pass.
        if (progress > 1) {
            switch (mode) {
            case SplineWalkerMode::Loop:
                progress -= 1;
                // Switching off does not leave the function, so the object is still placed at the
                // wrapped progress and continues from there when enabled again.
                if (isStop)
                    setEnabled(false);
                break;
            case SplineWalkerMode::Once:
                progress = 1;
                break;
            case SplineWalkerMode::PingPong:
                progress = 2 - progress;
                goingForward = false;
                break;
            }
        }
    } else {
        progress -= step;
        // Reflects the overshoot at the start, so -0.1 becomes 0.1 going forward. The mode is not
        // consulted here.
        if (progress < 0) {
            progress = -progress;
            goingForward = true;
        }
    }
    const BezierSpline* path = spline.get();
    if (!path)
        return;
    const Vector3 position = path->GetPoint(progress);
    transform().setLocalPosition(position);
    if (lookForward)
        transform().lookAt(position + path->GetDirection(progress), Vector3::up());
}

void SplineWalker::describe(FieldList& f) {
    f.add("spline", spline);
    f.add("duration", duration);
    f.add("lookForward", lookForward);
    f.add("isStop", isStop);
    // The mode is written as its number but read as a number or a name; other text is refused and
    // leaves the mode unchanged.
    f.addComputed(
        "mode", FieldKind::Int, [this] { return std::to_string(static_cast<int>(mode)); },
        [this](std::string_view text) {
            if (text == "0" || text == "Once")
                mode = SplineWalkerMode::Once;
            else if (text == "1" || text == "Loop")
                mode = SplineWalkerMode::Loop;
            else if (text == "2" || text == "PingPong")
                mode = SplineWalkerMode::PingPong;
            else
                return false;
            return true;
        });
    f.add("progress", progress);
    f.add("goingForward", goingForward);
}

} // namespace game
