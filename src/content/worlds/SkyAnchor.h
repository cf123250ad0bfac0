// Keeps its object a fixed distance from the main camera along a fixed direction, for
// things that are as good as infinitely far (the sun): they stay put on the sky however far
// the car drives. It moves after the follow camera's late update, so the next frame reads
// the distance it was given.
#pragma once

#include "engine/core/Component.h"

namespace content {

class SkyAnchor : public engine::Component {
    VQ_COMPONENT(SkyAnchor)
public:
    engine::Ref<engine::SceneObject> camera;
    /// From the camera towards the thing (normalised when set).
    engine::Vector3 direction{0, 1, 0};
    float distance = 2;

    void onAfterUpdate() override;
    void describe(engine::FieldList& f) override;
};

} // namespace content
