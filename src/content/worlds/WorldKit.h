// Shared pieces of the map builders: materials, static mesh objects with or without a
// mesh collider, the map's look (sky, fog, ambient, the "Sun"), the boundary walls, box
// ramps, the drivable "Water" surface and the "Surf" course.
#pragma once

#include "content/worlds/MeshBuilder.h"
#include "content/worlds/Worlds.h"
#include "engine/render/Material.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Scene;
class SceneObject;
} // namespace engine

namespace content::worlds {

/// The sky, fog, ambient light and sun of a map.
struct WorldLook {
    engine::Color skyTop, skyHorizon, skyGround;
    engine::Color fogColor;
    float fogStart = 80, fogEnd = 420;
    engine::Color ambient{0.4f, 0.42f, 0.46f, 1};
    /// The sun's Euler angles (x = elevation below the horizon looking along, y = heading).
    engine::Vector3 sunEuler{45, 30, 0};
    engine::Color sunColor = engine::Color::white();
    float sunIntensity = 1;
};

/// The draw queue of a ground, terrain or floor: drawn after what stands on it, so the pixels
/// that roads, buildings and trees cover are not shaded twice.
inline constexpr int kGroundQueue = 1;

/// A lit material (vertex colours multiply it).
engine::MaterialPtr litMaterial(const std::string& name, engine::TexturePtr texture = nullptr,
                                engine::Color color = engine::Color::white(),
                                engine::Vector2 tiling = {1, 1});

/// A root object drawing `mesh`; with `collide`, the same mesh is its static collider.
engine::SceneObject& addMeshObject(engine::Scene& scene, const std::string& name,
                                   engine::MeshPtr mesh, engine::MaterialPtr material,
                                   bool collide);
/// The same under a parent.
engine::SceneObject& addMeshChild(engine::SceneObject& parent, const std::string& name,
                                  engine::MeshPtr mesh, engine::MaterialPtr material, bool collide);

/// Sets the renderer's sky, fog and ambient light, adds the "Sun" light and fills the sun
/// fields of `places`.
void applyLook(engine::Scene& scene, const WorldLook& look, WorldPlaces& places);

/// Invisible walls just inside +-`half` on x and z, from below the ground to `height`.
engine::SceneObject& addBoundaryWalls(engine::Scene& scene, float half, float height);

using GroundFn = std::function<float(float x, float z)>;

struct RampDef {
    /// The ground point at the ramp's low edge (its centre); the ramp rises along the heading.
    float x = 0, z = 0;
    float yawDeg = 0;
    float length = 14;
    float width = 6;
    float angleDeg = 14;
};

/// Solid wedge ramps (one mesh, one collider) standing on the ground.
engine::SceneObject& addRamps(engine::Scene& scene, const std::vector<RampDef>& ramps,
                              const GroundFn& ground, engine::Color top, engine::Color side);

/// The drivable water: a root "Water" with a translucent surface at `centre` (its top) and
/// a solid box collider under it, so wheels stand on it and report it by name.
engine::SceneObject& addWater(engine::Scene& scene, engine::Vector3 centre, engine::Vector2 size,
                              engine::Color color, WorldPlaces& places);

struct SurfDef {
    /// Control points on the ground/water the course runs over (y = the surface there).
    std::vector<engine::Vector3> path;
    float width = 9;
    /// Deck height above the path at the top of the wave troughs.
    float deckHeight = 1.2f;
    float waveHeight = 2.4f;
    float waveLength = 30;
    engine::Color deckColor{0.25f, 0.75f, 0.85f, 1};
    engine::Color railColor{1, 1, 1, 1};
    /// When set, the course keeps above this surface (terrain or water) wherever it runs.
    std::function<float(float x, float z)> surface;
};

/// The control points of a surf course laid along `line` (x, z) at height 0; the course's
/// `surface` raises them onto the shore where the ground is higher.
std::vector<engine::Vector3> surfPath(const std::vector<engine::Vector2>& line);
/// Distance on the ground from (x, z) to the polyline `line`, so scenery can keep off it.
float distanceToLine(const std::vector<engine::Vector2>& line, float x, float z);

/// A root "Surf" whose first child "SurfCourse" (inactive) holds the course: a wavy,
/// railed water slide along `def.path` with an entry and an exit ramp. The riding deck is
/// named "Water", so a car on it handles as on water.
engine::SceneObject& addSurf(engine::Scene& scene, const SurfDef& def, WorldPlaces& places);

/// A deterministic random generator for placing scenery.
class Scatter {
public:
    explicit Scatter(unsigned seed) : state_(seed * 2654435761u + 1) {}
    float value();
    float range(float lo, float hi) { return lo + (hi - lo) * value(); }

private:
    unsigned state_;
};

} // namespace content::worlds
