/*
 * Passes the car's entry into this trigger on to the PortalSystem found on the main camera, naming
 * the other portal as the exit.
 */
#include "game/world/Teleport.h"

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "game/world/PortalSystem.h"

namespace game {

using namespace engine;

void Teleport::onStart() {
    SceneObject* cam = runtime().findWithTag("MainCamera");
    portalSystem = cam ? cam->getComponent<PortalSystem>() : nullptr;
}

void Teleport::onTriggerEnter(Collider& other) {
    // The tag is read from the root because the collider that enters may belong to a child of the
    // car.
    if (other.object().root().tag() != "PlayerCar")
        return;
    SceneObject* exit = otherPortal.get();
    PortalSystem* portals = portalSystem.get();
    // Both portals must be active, or the car would be sent to one that has not been put out yet.
    if (!exit || !portals || !sceneObject().activeInHierarchy() || !exit->activeInHierarchy())
        return;
    portals->CalculateCarTransforms(*exit);
}

void Teleport::describe(FieldList& f) {
    f.add("portalSystem", portalSystem);
    f.add("otherPortal", otherPortal);
}

} // namespace game
