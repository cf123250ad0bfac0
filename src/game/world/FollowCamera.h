// A third-person camera for walking: stays behind and above the object tagged "Player"
// (or a given target) and looks at it, with smoothing.
#pragma once

#include "engine/core/Component.h"

#include <string>

namespace game {

class FollowCamera : public engine::Component {
    VQ_COMPONENT(FollowCamera)
public:
    engine::Ref<engine::SceneObject> target;
    std::string targetTag = "Player";
    /// World-space offset from the target (the camera keeps its viewing direction).
    engine::Vector3 offset{0, 4.5f, -7.5f};
    float lookAtHeight = 1.2f;
    float smoothing = 4.0f;

    void onAfterUpdate() override;
    void describe(engine::FieldList& f) override;
};

} // namespace game
