/*
 * Attaches the particle object to the player's car at scene start, so the effect travels with it.
 */
#include "game/frame/StartOptions.h"

#include "engine/core/Runtime.h"

namespace game {

using namespace engine;

void StartOptions::onStart() {
    car = runtime().findWithTag("PlayerCar");
    SceneObject* carObj = car.get();
    SceneObject* effect = particleObj.get();
    if (!carObj || !effect)
        return;
    // The parent comes first, so that the local position is an offset from the car.
    effect->transform().setParent(&carObj->transform());
    effect->transform().setLocalPosition(snowParticlePosition);
}

void StartOptions::describe(FieldList& f) {
    f.add("particleObj", particleObj);
    f.add("car", car);
    f.add("snowParticlePosition", snowParticlePosition);
}

} // namespace game
