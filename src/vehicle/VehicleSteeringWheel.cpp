/*
 * Turns pointer drags into a wheel angle in degrees, held within maxWheelAngle either way. After
 * each change of the angle, apply() turns the graphic and hands the same angle, as a fraction of
 * full lock, to the cars that read player input.
 */
#include "vehicle/VehicleSteeringWheel.h"

#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "vehicle/VehicleController.h"

#include <cmath>

namespace vehicle {

using namespace engine;

// A pointer directly right of the centre gives 90, one directly left gives -90.
float VehicleSteeringWheel::pointerAngle(Vector2 screen) const {
    auto* rect = sceneObject().getComponent<RectTransform>();
    Rect r = rect ? rect->screenRect() : Rect{};
    Vector2 c{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    // Screen angle measured clockwise from straight up, so turning right is positive.
    return std::atan2(screen.x - c.x, screen.y - c.y) * kRad2Deg;
}

void VehicleSteeringWheel::setInput(float value) {
    angle_ = math::clamp(value, -1, 1) * maxWheelAngle;
    apply();
}

void VehicleSteeringWheel::onPointerDown(const PointerEvent& e) {
    // Only the starting angle is stored, so pressing anywhere on the wheel does not make it jump.
    lastPointer_ = pointerAngle(e.position);
}

void VehicleSteeringWheel::onDrag(const PointerEvent& e) {
    float now = pointerAngle(e.position);
    // The pointer angle flips from 180 to -180 below the centre; a plain subtraction would read
    // 170 to -170 as a turn of -340.
    angle_ =
        math::clamp(angle_ + math::deltaAngle(lastPointer_, now), -maxWheelAngle, maxWheelAngle);
    lastPointer_ = now;
    apply();
}

void VehicleSteeringWheel::onUpdate() {
    if (!held() && angle_ != 0) {
        // Unscaled time lets the wheel return while game time is slowed or stopped; 90 degrees at
        // 360 per second take 0.25 s.
        angle_ = math::moveTowards(angle_, 0, returnSpeed * runtime().time().unscaledDeltaTime());
        apply();
    }
}

void VehicleSteeringWheel::onDisable() {
    Selectable::onDisable();
    // Without this the cars would keep the last input, since a disabled wheel no longer springs
    // back.
    angle_ = 0;
    apply();
}

void VehicleSteeringWheel::apply() {
    // The wheel graphic turns with the input (a clockwise turn is a negative z turn on screen).
    transform().setLocalEulerAngles({0, 0, -angle_});
    for (VehicleController* car : runtime().findObjectsOfType<VehicleController>())
        if (car->readPlayerInput)
            car->setSteeringWheelInput(input());
}

void VehicleSteeringWheel::describe(FieldList& f) {
    describeSelectable(f);
    f.add("maxWheelAngle", maxWheelAngle);
    f.add("returnSpeed", returnSpeed);
    f.addComputed(
        "input", FieldKind::Float, [this] { return json::number(input()); },
        [this](std::string_view t) {
            // std::stof throws on text that is not a number or is out of range; the field then
            // reports failure and the angle stays.
            try {
                setInput(std::stof(std::string(t)));
                return true;
            } catch (...) {
                return false;
            }
        });
}

} // namespace vehicle
