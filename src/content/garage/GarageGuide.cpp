/*
 * Puts two plates at the same spot on the canvas and decides on each update which of them shows.
 * The state is polled from the select-car button, the walking controls and the static car body of
 * HumanController, so none of them has to know about the guide. The hint needs there to be no car,
 * which keeps it from covering a name.
 */
#include "content/garage/GarageGuide.h"

#include "content/Controls.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/io/StoredPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/world/HumanController.h"

namespace content {

using namespace engine;

namespace {

// Calls setActive only on a real change, so it can be run on each update; an empty reference is
// skipped.
void show(Ref<SceneObject>& o, bool on) {
    if (SceneObject* obj = o.get(); obj && obj->activeSelf() != on)
        obj->setActive(on);
}

/// A dark rounded strip at the top centre with one white line on it.
Text& plate(SceneObject& canvas, const std::string& name, const std::string& text, int fontSize) {
    Image& bg =
        ui::image(canvas, name, {.anchor = {0.5f, 1}, .position = {0, -62}, .size = {460, 76}},
                  Color::rgba8(14, 16, 24, 200));
    bg.raycastTarget = false;
    Text& t = ui::label(bg.sceneObject(), "Text", text, {.stretch = true}, fontSize);
    t.color = Color::white();
    t.fontStyle = FontStyle::Bold;
    t.raycastTarget = false;
    bg.sceneObject().setActive(false);
    return t;
}

} // namespace

void GarageGuide::onStart() {
    hintDone_ = StoredPrefs::GetInt(kHintSeenKey) == 1;
    show(NamePlate, false);
    show(Hint, false);
}

void GarageGuide::onUpdate() {
    SceneObject* button = SelectCar.get();
    SceneObject* car = nullptr;
    // The car body counts only while the button shows. It may be a part deep inside the car, so
    // root() climbs to the top object, whose name goes on the plate.
    if (button && button->activeInHierarchy())
        if (SceneObject* body = game::HumanController::carBody_Obj.get())
            car = &body->root();
    if (car != shownCar_.get()) {
        shownCar_.reset(car);
        if (car)
            if (Text* label = CarName.get())
                label->text = car->name();
        show(NamePlate, car != nullptr);
    }
    // The flag in memory is set along with the stored one, so the preference is written once and
    // not on each update spent beside a car.
    if (car && !hintDone_) {
        hintDone_ = true;
        StoredPrefs::SetInt(kHintSeenKey, 1);
    }
    SceneObject* walking = Walking.get();
    show(Hint, !hintDone_ && !car && walking && walking->activeInHierarchy());
}

void GarageGuide::describe(FieldList& f) {
    f.add("Walking", Walking);
    f.add("SelectCar", SelectCar);
    f.add("NamePlate", NamePlate);
    f.add("CarName", CarName);
    f.add("Hint", Hint);
}

void buildGarageGuide(SceneObject& canvas, const WalkingControls& walk) {
    Text& name = plate(canvas, "CarNamePlate", "", 46);
    Text& hint = plate(canvas, "WalkHint", "Walk up to a car", 34);
    auto& guide = canvas.createChild("GarageGuide").addComponent<GarageGuide>();
    guide.Walking.reset(walk.root);
    guide.SelectCar.reset(walk.selectCar);
    // plate() returns the label, so the object to switch on and off, the strip itself, is the
    // label's parent.
    guide.NamePlate.reset(&name.sceneObject().transform().parent()->sceneObject());
    guide.CarName.reset(&name);
    guide.Hint.reset(&hint.sceneObject().transform().parent()->sceneObject());
}

} // namespace content
