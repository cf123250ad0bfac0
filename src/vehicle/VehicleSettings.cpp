/*
 * Owns the single settings object and registers its two switches as named fields during static
 * initialisation.
 */
#include "vehicle/VehicleSettings.h"

#include "engine/core/Fields.h"

namespace vehicle {

VehicleSettings& VehicleSettings::shared() {
    // Built on the first call, so the registration below can use it whatever order static objects
    // are initialised in.
    static VehicleSettings settings;
    return settings;
}

static const engine::RegisterClassFields registered{"VehicleSettings", [](engine::FieldList& f) {
                                                        auto& s = VehicleSettings::shared();
                                                        f.add("useTiltSteering", s.useTiltSteering);
                                                        f.add("useSteeringWheel",
                                                              s.useSteeringWheel);
                                                    }};

} // namespace vehicle
