// Keeps a control on screen only while none of the given panels is: the garage's ad buttons
// step aside for the map list and the paint workshop without the menu knowing about them.
#pragma once

#include "engine/core/Component.h"

#include <vector>

namespace content {

class ShownWhileHidden : public engine::Component {
    VQ_COMPONENT(ShownWhileHidden)
public:
    engine::Ref<engine::SceneObject> target;
    std::vector<engine::Ref<engine::SceneObject>> panels;

    void onAfterUpdate() override;
    void describe(engine::FieldList& f) override;
};

} // namespace content
