// What the maps add for the game modes and water: the mode switch and the portal system on
// the main camera, the red and blue portals, and water handling on the car templates.
#pragma once

#include <vector>

namespace engine {
class Scene;
class SceneObject;
} // namespace engine

namespace content {

/// Puts ModeSystem and the (disabled) PortalSystem on `mainCamera` and adds the two portals,
/// hidden until placed.
void addModesAndPortals(engine::Scene& scene, engine::SceneObject& mainCamera);
/// Gives each car template its WaterDriving.
void addWaterDriving(const std::vector<engine::SceneObject*>& carTemplates);

} // namespace content
