// Scenery life in the maps: flocks of birds over the roads of the forest and the snowy
// mountains, and lens flares (the sun and the street lamps near the start) seen through
// the follow camera in the desert and the city.
#pragma once

#include "content/worlds/Worlds.h"

#include <string>
#include <vector>

namespace engine {
class Scene;
class SceneObject;
} // namespace engine

namespace content {

enum class MapKind;

/// One bird named `name` perched at the start of `path` (3n + 1 control points in world
/// space, ending back at the perch), flying it in a Loop that stops after each pass and
/// resting `restSeconds` between flights. Its path object is named `name` + "Path".
engine::SceneObject& addBird(engine::Scene& scene, const std::string& name,
                             std::vector<engine::Vector3> path, float restSeconds);

/// A flock of at least five birds, each on its own path from a perch out over the road
/// ahead of the start and back, flying, gliding, landing and resting by turns.
void addBirdFlock(engine::Scene& scene, const WorldPlaces& places);

/// `_LensCamera` on `camera`, driving the sun's flare (the root "SunFlare", kept on the sky
/// by a SkyAnchor) and flares on the street lamps nearest the start. In the desert a few
/// lamp posts line the start of the track.
void addLensFlares(engine::Scene& scene, engine::SceneObject& camera, WorldPlaces places,
                   bool lampPostsAtTheStart);

/// What each map gets.
void addAmbience(engine::Scene& scene, MapKind kind, const WorldPlaces& places,
                 engine::SceneObject& camera);

} // namespace content
