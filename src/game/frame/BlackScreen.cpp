/*
 * Uses one class-wide clock as the opacity of a black image. Each onUpdate moves the clock up for
 * a fade-out, or down for a fade-in or a return, and then compares it with the load and remove
 * limits. SceneName must be set before a fade-out reaches the load limit.
 */
#include "game/frame/BlackScreen.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"

namespace game {

void BlackScreen::ChangeScene() {
    runtime().loadScene(SceneName);
}

void BlackScreen::onStart() {
    ColorTime = reverse ? kFadeInStart : 0.0f;
    Black = sceneObject().getComponent<engine::Image>();
    if (!reverse)
        endOtherFadeIns();
}

void BlackScreen::endOtherFadeIns() {
    for (BlackScreen* other : runtime().findObjectsOfType<BlackScreen>())
        if (other != this && other->reverse)
            runtime().destroy(other->sceneObject());
}

void BlackScreen::onUpdate() {
    float dt = runtime().time().deltaTime();
    ColorTime += reverse || returning_ ? -dt : dt;
    if (engine::Image* image = Black.get())
        image->color = engine::Color(0, 0, 0, ColorTime); // shown clamped to 0..1
    // Tested first, so that a returning screen ends by hiding itself and does not reach the branch
    // that destroys the object.
    if (returning_) {
        if (ColorTime <= 0)
            endReturn();
    } else if (ColorTime >= kLoadAt) {
        if (runtime().sceneInfo(SceneName))
            ChangeScene();
        else
            returnToScene();
    } else if (ColorTime <= kRemoveAt) {
        runtime().destroy(sceneObject());
    }
}

void BlackScreen::returnToScene() {
    // A scene that does not exist: say so once and clear the screen over the current scene.
    engine::log::error("Scene '" + SceneName + "' is not registered and cannot be loaded");
    returning_ = true;
    // The clock stands at 2 or more here; starting from 1 makes the screen begin to clear at once
    // instead of staying black for another second.
    ColorTime = 1.0f;
}

void BlackScreen::endReturn() {
    returning_ = false;
    ColorTime = 0;
    sceneObject().setActive(false); // ready for the next fade-out
}

void BlackScreen::describe(engine::FieldList& f) {
    f.add("Black", Black);
    f.add("reverse", reverse);
}

void BlackScreen::describeClass(engine::FieldList& f) {
    f.add("SceneName", SceneName);
    f.add("ColorTime", ColorTime);
}

static const engine::RegisterClassFields registered{"BlackScreen", BlackScreen::describeClass};

} // namespace game
