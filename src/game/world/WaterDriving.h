// WaterDriving: on the player's car. When all four wheels stand on water the car counts as
// in water: its steering and traction assists are loosened, its wheels lie flat like
// paddles and lay no skid marks (the wheel reads isCarinWater). Off the water the assists
// it had on the first frame come back. The values are written on every frame.
#pragma once

#include "engine/core/Component.h"
#include "vehicle/VehicleWheel.h"

namespace vehicle {
class VehicleController;
}

namespace game {

class WaterDriving : public engine::Component {
    VQ_COMPONENT(WaterDriving)
public:
    engine::Ref<vehicle::VehicleWheel> _wheelCollider_BL;
    engine::Ref<vehicle::VehicleWheel> _wheelCollider_FL;
    engine::Ref<vehicle::VehicleWheel> _wheelCollider_FR;
    engine::Ref<vehicle::VehicleWheel> _wheelCollider_BR;
    engine::Ref<vehicle::VehicleController> carController;
    float _orgSteerHelperLinear = 0;
    float _orgSteerHelperAngular = 0;
    float _orgTractionHelper = 0;
    /// The player's car is in water. The wheels read the same flag.
    static inline bool& isCarinWater = vehicle::VehicleWheel::carInWater;

    static constexpr float kWaterSteerHelperLinear = 0.8f;
    static constexpr float kWaterSteerHelperAngular = 0.5f;
    static constexpr float kWaterTractionHelper = 0.1f;

    /// Finds the player car's four wheels by their paths under the car's root.
    void AttachWheelVariables();

    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;
    void describe(engine::FieldList& f) override;
    static void describeClass(engine::FieldList& f);

private:
    bool allWheelsInWater() const;
};

} // namespace game
