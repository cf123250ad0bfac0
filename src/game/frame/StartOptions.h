// StartOptions: carries a map's particle effect (the falling snow) with the player's car, so
// the effect is always round the car.
#pragma once

#include "engine/core/Component.h"

namespace game {

class StartOptions : public engine::Component {
    VQ_COMPONENT(StartOptions)
public:
    engine::Ref<engine::SceneObject> particleObj;
    engine::Ref<engine::SceneObject> car;
    engine::Vector3 snowParticlePosition{0, 16, 7.5f};

    void onStart() override;
    void describe(engine::FieldList& f) override;
};

} // namespace game
