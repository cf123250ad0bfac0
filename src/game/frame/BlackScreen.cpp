#include "game/frame/BlackScreen.h"

#include "engine/core/Fields.h"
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
    ColorTime += reverse ? -dt : dt;
    if (engine::Image* image = Black.get())
        image->color = engine::Color(0, 0, 0, ColorTime); // shown clamped to 0..1
    if (ColorTime >= kLoadAt)
        ChangeScene();
    else if (ColorTime <= kRemoveAt)
        runtime().destroy(sceneObject());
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
