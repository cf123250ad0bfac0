// On the camera: every frame each flare's brightness is 2 / its distance from the camera,
// so lamps glow brighter as the car comes closer. A flare at the camera's own position (or
// so close that 2 / d is not a finite number) is not in front of the lens: brightness 0.
#pragma once

#include "engine/core/Component.h"

#include <vector>

namespace engine {
class LensFlare;
}

namespace game {

class _LensCamera : public engine::Component {
    VQ_COMPONENT(_LensCamera)
public:
    std::vector<engine::Ref<engine::LensFlare>> lf;

    /// 2 / distance, or 0 where that has no finite value.
    static float brightnessAt(float distance);

    void onUpdate() override;
    void describe(engine::FieldList& f) override;
};

} // namespace game
