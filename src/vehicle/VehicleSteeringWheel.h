// The on-screen steering wheel: the player turns it by dragging around its centre; it gives
// the steering input (-1 full left .. 1 full right) to the player's car while the steering
// wheel switch is on, and springs back to straight when let go.
#pragma once

#include "engine/ui/Selectable.h"

namespace vehicle {

class VehicleSteeringWheel : public engine::Selectable {
    VQ_COMPONENT(VehicleSteeringWheel)
public:
    /// Degrees of wheel turn for full lock.
    float maxWheelAngle = 180.0f;
    /// Degrees per second the wheel turns back when released.
    float returnSpeed = 360.0f;

    /// Current input, -1 full left .. 1 full right.
    float input() const { return angle_ / maxWheelAngle; }
    /// Sets the wheel's turn directly (tests and the script's drag).
    void setInput(float value);

    void onPointerDown(const engine::PointerEvent& e) override;
    void onDrag(const engine::PointerEvent& e) override;
    void onUpdate() override;
    void onDisable() override;
    void describe(engine::FieldList& f) override;

private:
    float pointerAngle(engine::Vector2 screen) const;
    void apply();

    float angle_ = 0; // degrees, positive = right (clockwise on screen)
    float lastPointer_ = 0;
};

} // namespace vehicle
