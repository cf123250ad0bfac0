/*
 * Compares each control's active state with the shared switches at start and on every update,
 * calling setActive only on a mismatch.
 */
#include "vehicle/VehicleControls.h"

#include "engine/core/SceneObject.h"
#include "vehicle/VehicleSettings.h"

namespace vehicle {

void VehicleControls::follow() {
    const VehicleSettings& s = VehicleSettings::shared();
    // With both switches on, the buttons hide and the wheel still shows, as it looks at its own
    // switch alone.
    bool buttons = !s.useSteeringWheel && !s.useTiltSteering;
    auto show = [](engine::Ref<engine::SceneObject>& o, bool on) {
        if (engine::SceneObject* obj = o.get(); obj && obj->activeSelf() != on)
            obj->setActive(on);
    };
    show(SteerLeft, buttons);
    show(SteerRight, buttons);
    show(SteeringWheel, s.useSteeringWheel);
}

void VehicleControls::describe(engine::FieldList& f) {
    f.add("SteerLeft", SteerLeft);
    f.add("SteerRight", SteerRight);
    f.add("SteeringWheel", SteeringWheel);
}

} // namespace vehicle
