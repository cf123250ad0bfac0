// The builders of the game's six scenes (one file each) and what they share.
#pragma once

namespace engine {
class Scene;
class SceneObject;
} // namespace engine

namespace content {

void buildCharactersScene(engine::Scene& scene);
void buildGarageScene(engine::Scene& scene);

enum class MapKind { City, Forest, Desert, SnowyMountains };
void buildMapScene(engine::Scene& scene, MapKind kind);

/// Gives every button under `root` the game's look (dark, white label).
void styleButtons(engine::SceneObject& root);

} // namespace content
