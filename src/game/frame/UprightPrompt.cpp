#include "game/frame/UprightPrompt.h"

#include "engine/core/Runtime.h"
#include "game/frame/Options.h"

#include <cmath>

namespace game {

using namespace engine;

void UprightPrompt::onStart() {
    show(false);
}

void UprightPrompt::onUpdate() {
    // The car found last time while it is still the player's, else a search of the scene:
    // a walk over every object each frame costs more than the rest of this screen's work.
    SceneObject* car = car_.get();
    if (!car || car->tag() != "PlayerCar" || !car->activeInHierarchy()) {
        car = runtime().findWithTag("PlayerCar");
        car_.reset(car);
    }
    const bool over = car && Vector3::dot(car->transform().up(), Vector3::up()) <
                                 std::cos(tippedDegrees * kDeg2Rad);
    overturnedFor = over ? overturnedFor + runtime().time().deltaTime() : 0;
    show(overturnedFor >= waitSeconds);
}

void UprightPrompt::SetUpright() {
    if (Options* o = options.get())
        o->RefreshCar();
}

void UprightPrompt::show(bool on) {
    SceneObject* b = button.get();
    if (b && b->activeSelf() != on)
        b->setActive(on);
}

void UprightPrompt::describe(FieldList& f) {
    f.add("button", button);
    f.add("options", options);
    f.add("waitSeconds", waitSeconds);
    f.add("tippedDegrees", tippedDegrees);
    f.add("overturnedFor", overturnedFor);
}

} // namespace game
