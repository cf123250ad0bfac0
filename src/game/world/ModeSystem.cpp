/*
 * Reads the class-wide mode name once, in onStart, and hands over to the component or object that
 * carries out the mode. The name must be chosen before that first frame, because a later change is
 * not noticed here.
 */
#include "game/world/ModeSystem.h"

#include "engine/core/Runtime.h"
#include "game/world/ModeManager.h"
#include "game/world/PortalSystem.h"
#include "game/world/TextNote.h"

namespace game {

using namespace engine;

void ModeSystem::onStart() {
    const std::string& mode = ModeManager::usingMode;
    if (mode == "Portal") {
        TextNote::TextNotification("Click on objects to open portal.", 4);
        PortalMode();
    } else if (mode == "Surf") {
        TextNote::TextNotification("Let's Surf!", 2);
        SurfMode();
    }
}

void ModeSystem::PortalMode() {
    if (auto* portals = sceneObject().getComponent<PortalSystem>())
        portals->setEnabled(true);
}

void ModeSystem::SurfMode() {
    SceneObject* surf = runtime().find("Surf");
    // The child count is tested first because child(0) needs at least one child; a map without a
    // surf course just stays as it is.
    if (surf && surf->transform().childCount() > 0)
        surf->transform().child(0).sceneObject().setActive(true);
}

} // namespace game
