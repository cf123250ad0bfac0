#include "vehicle/VehicleSettings.h"

#include "engine/core/Fields.h"

namespace vehicle {

VehicleSettings& VehicleSettings::shared() {
    static VehicleSettings settings;
    static const bool listed = [] {
        engine::ClassFields::instance().registerClass("VehicleSettings", [](engine::FieldList& f) {
            f.add("useTiltSteering", settings.useTiltSteering);
            f.add("useSteeringWheel", settings.useSteeringWheel);
        });
        return true;
    }();
    (void)listed;
    return settings;
}

} // namespace vehicle
