// The snowy mountains: a drivable snow valley ringed by high rocky peaks (a heightfield),
// snow-capped pines, a frozen lake whose ice the car drives on, wooden ramps, and falling
// snow ("Snow") around the view.
#include "content/worlds/Heightfield.h"
#include "content/worlds/ProceduralTextures.h"
#include "content/worlds/Props.h"
#include "content/worlds/WorldKit.h"
#include "engine/core/Runtime.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

#include <cmath>

namespace content {

using namespace engine;
using namespace content::worlds;

namespace {

// Half the side of the playable square; the terrain, the pine scatter and the boundary walls are
// sized from it.
constexpr float kHalf = 200;
const Vector3 kLake{-45, 0, 60};
constexpr float kLakeRx = 55, kLakeRz = 40;
// The surf course's line: in from the south shore, round the frozen lake and out to the
// north. No tree or rock stands on it, and it never crosses itself.
const std::vector<Vector2> kSurfLine{{-15, 4},  {-20, 32}, {-50, 45}, {-80, 65},
                                     {-55, 85}, {-25, 70}, {-5, 80},  {-10, 116}};

// Accepts its edges in either order: with a = 1 and b = 0.6 the result is 0 at x = 1 and climbs to
// 1 as x falls to 0.6. Equal edges would divide by zero.
float smoothstep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Squared elliptical distance from the lake's centre: 0 there, 1 on the shore. Being squared, a
// limit of 1.2 lies only about 10% beyond the shore, since sqrt(1.2) is about 1.095.
float lakeEllipse(float x, float z) {
    const float dx = (x - kLake.x) / kLakeRx, dz = (z - kLake.z) / kLakeRz;
    return dx * dx + dz * dz;
}

float snowHeight(float x, float z) {
    // The valley floor: soft drifts.
    float h =
        2.0f + 1.4f * std::sin(x / 29.0f) * std::cos(z / 23.0f) + 0.8f * std::sin((x - z) / 15.0f);
    // Sinks the floor to -2 inside the lake, two below the ice at y = 0, blending from the drifts
    // between ellipse values 1 and 0.6. The mountain term added later is zero here, because r does
    // not reach 115 over the lake.
    h = h + (-2.0f - h) * smoothstep(1.0f, 0.6f, lakeEllipse(x, z));
    // Mountains: rise from ~120 m out, with ridges and peaks.
    const float r = std::max(std::abs(x) * 0.92f, std::abs(z)) + 10 * std::sin(x / 37 + z / 53);
    const float rise = smoothstep(115, 215, r);
    // Stays between 0.4 and 1.25, so the mountain term never digs below the valley floor and adds
    // at most 95 * 1.25 = 118.75.
    const float ridges = 0.65f +
                         0.35f * std::abs(std::sin(x / 23.0f + std::cos(z / 31.0f) * 1.5f)) +
                         0.25f * std::sin(z / 11.0f) * std::cos(x / 13.0f);
    // Squaring the rise flattens the foothills: at r = 165 the rise is 0.5, so only a quarter of
    // the full height is added.
    h += 95.0f * rise * rise * ridges;
    return h;
}

} // namespace

WorldPlaces buildSnowyMountainsWorld(Scene& scene) {
    WorldPlaces places;
    applyLook(scene,
              {.skyTop = {0.45f, 0.6f, 0.82f, 1},
               .skyHorizon = {0.86f, 0.9f, 0.95f, 1},
               .skyGround = {0.8f, 0.84f, 0.9f, 1},
               .fogColor = {0.84f, 0.88f, 0.94f, 1},
               .fogStart = 40,
               .fogEnd = 340,
               .ambient = {0.5f, 0.54f, 0.62f, 1},
               .sunEuler = {30, -140, 0},
               .sunColor = {0.95f, 0.95f, 1.0f, 1},
               .sunIntensity = 0.85f},
              places);

    Heightfield terrain(2 * kHalf + 40, 84, snowHeight);
    // Props take their ground height from the terrain object, so it has to be built before
    // anything is placed.
    auto ground = [&](float x, float z) { return terrain.height(x, z); };
    MeshPtr mesh = terrain.buildMesh(
        [&](Vector3 c, Vector3 n) {
            const float tint = 0.5f + 0.5f * std::sin(c.x / 19 - c.z / 27);
            Color snow = Color::lerp({0.9f, 0.93f, 0.98f, 1}, {0.97f, 0.98f, 1.0f, 1}, tint);
            // Bare rock on steep faces, snow again on the high gentle parts.
            const Color rock =
                Color::lerp({0.42f, 0.43f, 0.48f, 1}, {0.52f, 0.52f, 0.56f, 1}, tint);
            // A normal with y below 0.62 shows bare rock and above 0.8 full snow; 0.71 is an even
            // mix.
            snow = Color::lerp(rock, snow, smoothstep(0.62f, 0.8f, n.y));
            // The height test keeps raised shore in its snow colour.
            if (lakeEllipse(c.x, c.z) < 1.2f && c.y < 0.3f)
                snow = {0.75f, 0.82f, 0.9f, 1};
            return snow;
        },
        0.25f);
    SceneObject& terrainObject =
        addMeshObject(scene, "Terrain", mesh, litMaterial("Snow", textures::snowDetail()), true);
    terrainObject.getComponent<MeshRenderer>()->queue = kGroundQueue;

    // The frozen lake: pale, nearly opaque ice.
    addWater(scene, kLake, {2 * kLakeRx, 2 * kLakeRz}, Color(0.7f, 0.88f, 0.98f, 0.82f), places);

    const std::vector<RampDef> ramps{
        {.x = 0, .z = -60, .yawDeg = 0, .length = 14, .width = 6, .angleDeg = 13},
        {.x = 60, .z = -40, .yawDeg = 300, .length = 12, .width = 6, .angleDeg = 16},
        {.x = 70, .z = 70, .yawDeg = 200, .length = 14, .width = 7, .angleDeg = 12},
        {.x = -100, .z = -50, .yawDeg = 60, .length = 12, .width = 6, .angleDeg = 15}};
    // True where a pine or rock may stand; both scatter loops ask it before drawing sizes or
    // colours.
    auto clear = [&](float x, float z) {
        if (lakeEllipse(x, z) < 1.2f || Vector2(x, z + 95).magnitude() < 16)
            return false;
        if (distanceToLine(kSurfLine, x, z) < 10)
            return false;
        if (std::abs(x) < 8 && z < -90 && z > -125) // the run-up from the spawn
            return false;
        // The circle is centred on the ramp's low edge, so its radius must exceed the length: a
        // ramp 14 long clears 22.
        for (const RampDef& r : ramps)
            if (Vector2(x - r.x, z - r.z).magnitude() < r.length + 8)
                return false;
        return terrain.normal(x, z).y > 0.8f;
    };
    MeshBuilder needles("Pines"), trunks("PineTrunks"), rocks("SnowRocks");
    props::Solids solids(scene.create("PropColliders"));
    // One seeded sequence feeds both loops, so an extra draw among the pines also moves the rocks.
    Scatter rnd(9);
    // Stops at 320 pines or 3000 tries, whichever comes first, since a rejected spot places
    // nothing.
    for (int k = 0, n = 0; k < 3000 && n < 320; ++k) {
        const float x = rnd.range(-kHalf - 10, kHalf + 10), z = rnd.range(-kHalf - 10, kHalf + 10);
        if (!clear(x, z))
            continue;
        const float y = ground(x, z);
        props::pine(needles, trunks, {x, y, z}, rnd.range(7, 14),
                    Color::lerp({0.12f, 0.32f, 0.22f, 1}, {0.2f, 0.42f, 0.28f, 1}, rnd.value()),
                    true, rnd.range(0, 360), &solids);
        // Pines 0, 40, 80 and so on offer a perch, six at most.
        if (n % 40 == 0 && places.birdPerches.size() < 6)
            places.birdPerches.push_back({x, y + 10, z});
        ++n;
    }
    for (int k = 0; k < 50; ++k) {
        const float x = rnd.range(-150, 150), z = rnd.range(-150, 150);
        if (!clear(x, z))
            continue;
        const float s = rnd.range(1.5f, 4.0f);
        rocks.rock({x, ground(x, z) + s * 0.2f, z}, {s * 1.3f, s, s * 1.2f},
                   Color(0.5f, 0.52f, 0.58f, 1), static_cast<unsigned>(k * 11 + 2));
        rocks.rock({x, ground(x, z) + s * 0.55f, z}, {s * 1.1f, s * 0.4f, s},
                   Color(0.95f, 0.97f, 1, 1),
                   static_cast<unsigned>(k * 11 + 5)); // its snow cap
    }
    addMeshObject(scene, "Pines", needles.finish(), litMaterial("Needles"), false);
    addMeshObject(scene, "PineTrunks", trunks.finish(),
                  litMaterial("Bark", textures::bark(), Color::white(), {2, 2}), true);
    addMeshObject(scene, "SnowRocks", rocks.finish(), litMaterial("Rocks"), true);

    addRamps(scene, ramps, ground, Color(0.75f, 0.55f, 0.35f, 1), Color(0.45f, 0.32f, 0.22f, 1));

    // The surface keeps the course on the ice at y = 0 where the lake bed dips to -2, and on the
    // snow where that is higher.
    addSurf(scene,
            {.path = surfPath(kSurfLine),
             .deckColor = {0.6f, 0.85f, 0.95f, 1},
             .railColor = {0.9f, 0.2f, 0.2f, 1},
             .surface = [&](float x, float z) { return std::max(ground(x, z), 0.0f); }},
            places);

    addBoundaryWalls(scene, kHalf - 2, 120);

    places.spawnPosition = {0, ground(0, -95) + 0.6f, -95};
    places.cameraPosition = places.spawnPosition + Vector3{0, 3.5f, -9};
    places.cameraEuler = {14, 0, 0};

    // Falling snow round the spawn view; the game may carry it along with the car.
    SceneObject& snow = scene.create("Snow");
    // Starts 16 up: at speed 3 for 6 seconds a flake travels about 18, enough to come down to the
    // spawn's height.
    snow.transform().setPosition(places.spawnPosition + Vector3{0, 16, 7.5f});
    snow.transform().setEulerAngles({90, 0, 0}); // emit downwards
    auto& ps = snow.addComponent<ParticleSystem>();
    ps.shape = ParticleShape::Box;
    ps.boxSize = {70, 70, 1};
    ps.emissionRate = 260;
    ps.startLifetime = 6;
    ps.startSpeed = 3.0f;
    ps.startSize = 0.3f;
    ps.startColor = {1, 1, 1, 0.95f};
    ps.endColor = {1, 1, 1, 0.0f};
    ps.gravityModifier = 0.02f;
    // Leaves room for the steady count of 260 * 6 = 1560 live flakes.
    ps.maxParticles = 1600;
    ps.randomSeed = 17;
    return places;
}

} // namespace content
