/*
 * Polls the car on every update, turns its speed and direction into two integers and rewrites a
 * label only when its integer differs from the last one shown. The found car is kept between
 * frames, and searching starts again once that reference no longer resolves.
 */
#include "vehicle/VehicleDashboard.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "vehicle/VehicleController.h"

#include <cmath>
#include <string>

namespace vehicle {

using namespace engine;

VehicleController* VehicleDashboard::findCar() {
    if (SceneObject* car = car_.get())
        return car->getComponent<VehicleController>();
    // Look for the spawned car a few times a second, not every frame.
    const float now = runtime().time().time();
    if (now < nextSearch_)
        return nullptr;
    // Set before the lookup, so a failed search waits too: a miss at 10.0 s is retried from 10.25
    // s.
    nextSearch_ = now + 0.25f;
    SceneObject* car = runtime().findWithTag("PlayerCar");
    if (!car || !car->getComponent<VehicleController>())
        return nullptr;
    car_.reset(car);
    return car->getComponent<VehicleController>();
}

void VehicleDashboard::onUpdate() {
    const VehicleController* car = findCar();
    // Without a car the values are 0 and 1, which differ from the initial -1 and 0, so the first
    // update writes "0" and "D".
    const int speed = car ? static_cast<int>(std::lround(car->speed())) : 0;
    const int gear = car && car->isReversing() ? -1 : 1;
    if (speed != shownSpeed_) {
        shownSpeed_ = speed;
        if (Text* t = speedText.get())
            t->text = std::to_string(speed);
    }
    if (gear != shownGear_) {
        shownGear_ = gear;
        if (Text* t = gearText.get())
            t->text = gear < 0 ? "R" : "D";
    }
}

void VehicleDashboard::describe(FieldList& f) {
    f.add("speedText", speedText);
    f.add("gearText", gearText);
}

} // namespace vehicle
