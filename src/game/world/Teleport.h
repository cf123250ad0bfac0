// Teleport: on each portal's trigger volume (a child of the portal). When the player's car
// enters it while both this portal and the one it leads to are out, the portal system
// carries the car out of the other portal.
#pragma once

#include "engine/core/Component.h"

namespace game {

class PortalSystem;

class Teleport : public engine::Component {
    VQ_COMPONENT(Teleport)
public:
    engine::Ref<PortalSystem> portalSystem;
    engine::Ref<engine::SceneObject> otherPortal;

    void onStart() override;
    void onTriggerEnter(engine::Collider& other) override;
    void describe(engine::FieldList& f) override;
};

} // namespace game
