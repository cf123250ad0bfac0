#include "content/paint/PaintWorkshop.h"

#include "engine/anim/Animator.h"
#include "engine/ui/UiFactory.h"
#include "game/paint/PaintCar.h"

namespace content {

using namespace engine;

namespace {

/// The finger that draws the eye to the rewarded-video button: it rests, and "FingerClick"
/// plays once when the allowance is spent.
Animator& addFinger(SceneObject& canvas) {
    Text& finger = ui::label(canvas, "FingerClick", "",
                             {.anchor = {1, 1}, .position = {-190, -60}, .size = {60, 60}}, 40);
    auto controller = std::make_shared<AnimatorController>("FingerClick");
    controller->addState("Idle", nullptr);
    controller->addState("FingerClick", nullptr);
    controller->setDefaultState("Idle");
    Animator& anim = finger.sceneObject().addComponent<Animator>();
    anim.setController(controller);
    return anim;
}

} // namespace

PaintWorkshop buildPaintWorkshop(Scene& /*scene*/, SceneObject& canvas) {
    PaintWorkshop w;
    Text& count = ui::label(canvas, "PaintCount", "",
                            {.anchor = {1, 1}, .position = {-60, -130}, .size = {90, 44}}, 30);
    count.color = Color::white();

    SceneObject& screen = ui::panel(canvas, "CarPaint", {.stretch = true});
    auto& paint = screen.addComponent<game::PaintCar>();
    paint.PaintCount_Text = &count;
    paint.FingerClick_Anim = &addFinger(canvas);
    screen.setActive(false);
    w.screen = &screen;
    w.paintCar = &paint;
    return w;
}

} // namespace content
