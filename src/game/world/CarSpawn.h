// The map's spawn point: clones the car the character chose in the garage at this point,
// facing the world's forward, and hands it to the follow camera.
#pragma once

#include "engine/core/Component.h"

#include <vector>

namespace game {

class CarSpawn : public engine::Component {
    VQ_COMPONENT(CarSpawn)
public:
    /// Car templates in a fixed order; index i is what HumanController::SelectedCar picks.
    std::vector<engine::Ref<engine::SceneObject>> Cars;
    engine::Ref<engine::SceneObject> VehicleCamera;
    /// Spawn the car on the first frame (false in the garage, where the list only names cars).
    bool spawnCar = true;

    void onStart() override;
    void describe(engine::FieldList& f) override;
};

} // namespace game
