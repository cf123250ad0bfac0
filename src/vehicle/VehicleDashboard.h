// VehicleDashboard: the driving screen's readouts of the player's car, its speed in km/h
// and its gear ("D" forward, "R" reverse). It finds the car tagged "PlayerCar" by itself
// (the car is spawned after the screen is built) and changes a label only when what it
// shows changes, so a steady frame costs nothing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {
class Text;
}

namespace vehicle {

class VehicleController;

class VehicleDashboard : public engine::Component {
    VQ_COMPONENT(VehicleDashboard)
public:
    engine::Ref<engine::Text> speedText;
    engine::Ref<engine::Text> gearText;

    void describe(engine::FieldList& f) override;
    void onUpdate() override;

private:
    VehicleController* findCar();

    engine::Ref<engine::SceneObject> car_;
    float nextSearch_ = 0;
    int shownSpeed_ = -1;
    int shownGear_ = 0;
};

} // namespace vehicle
