/*
 * Runs once on the first frame, turning the class-wide HumanController::SelectedCar into a cloned
 * car and passing that clone to the camera rig.
 */
#include "game/world/CarSpawn.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/world/HumanController.h"
#include "vehicle/VehicleCameraRig.h"

namespace game {

using namespace engine;

void CarSpawn::onStart() {
    if (!spawnCar)
        return;
    VehicleCamera = runtime().find("VehicleCamera");
    int index = HumanController::SelectedCar;
    // An index outside the list and an empty entry both end as null, so with three cars an index
    // of 3 logs the error and spawns nothing.
    SceneObject* tmpl =
        index >= 0 && index < static_cast<int>(Cars.size()) ? Cars[index].get() : nullptr;
    if (!tmpl) {
        log::error("CarSpawn: no car template " + std::to_string(index));
        return;
    }
    SceneObject& car = runtime().instantiate(*tmpl, transform().position(), Quaternion::identity());
    // The car stays in the map even when the camera object or its rig is missing.
    if (SceneObject* camObj = VehicleCamera.get())
        if (auto* rig = camObj->getComponent<vehicle::VehicleCameraRig>())
            rig->SetPlayerCar(car);
}

void CarSpawn::describe(FieldList& f) {
    f.add("Cars", Cars);
    f.add("VehicleCamera", VehicleCamera);
}

} // namespace game
