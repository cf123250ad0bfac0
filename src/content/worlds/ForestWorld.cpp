// The forest: rolling grass hills on a heightfield, hundreds of pines and leafy trees
// (merged into a few meshes), rocks, a dirt road winding from the spawn past a lake, and
// hills that rise steeply at the map's edge.
#include "content/worlds/Heightfield.h"
#include "content/worlds/ProceduralTextures.h"
#include "content/worlds/Props.h"
#include "content/worlds/WorldKit.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

#include <cmath>

namespace content {

using namespace engine;
using namespace content::worlds;

namespace {

// Walls stand at 198 and the terrain ends at 220; the trees use the strip between them too.
constexpr float kHalf = 200;
// The y of 0 is the water level given to addWater. The jetty's height and the surf callback's
// floor are fixed numbers that go with it.
const Vector3 kLake{70, 0, 55};
constexpr float kLakeRx = 62, kLakeRz = 44;
// Ends on its own second point, (0, -120), so the road is a loop with a lead-in from the south
// that passes the spawn.
const std::vector<Vector2> kRoad{{0, -190}, {0, -120},  {-20, -60}, {-70, -10},
                                 {-80, 60}, {-40, 120}, {30, 140},  {130, 130},
                                 {150, 40}, {120, -40}, {60, -90},  {0, -120}};
// The surf course's line: in from the south shore, round the lake and out to the north. No
// tree or rock stands on it, and it never crosses itself.
const std::vector<Vector2> kSurfLine{{50, -3}, {50, 27},  {30, 55},  {60, 83},  {100, 67},
                                     {85, 40}, {100, 22}, {122, 36}, {124, 70}, {118, 111}};

// An S-curve from 0 to 1 with level ends. The lake passes its edges in falling order, 1 then 0.55,
// to get a value that grows towards the centre. Equal edges would divide by zero.
float smoothstep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Takes the nearest point on each segment, held between its ends by the clamp, and returns the
// least distance. Without the clamp a segment would count as an endless line and flatten ground
// far from the road.
float distanceToPolyline(const std::vector<Vector2>& line, float x, float z) {
    float best = 1e9f;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const Vector2 a = line[i], b = line[i + 1], ab = b - a, ap = Vector2{x, z} - a;
        const float t = std::clamp((ap.x * ab.x + ap.y * ab.y) / ab.sqrMagnitude(), 0.0f, 1.0f);
        best = std::min(best, (ap - ab * t).magnitude());
    }
    return best;
}

// Squared distance in units of the radii, so 1 is the rim: (132, 55) is 62 east of the centre and
// gives exactly 1.
float lakeEllipse(float x, float z) {
    const float dx = (x - kLake.x) / kLakeRx, dz = (z - kLake.z) / kLakeRz;
    return dx * dx + dz * dz;
}

// The waves add up to at most 5.1 either way, so the raw hills run from -1.9 to 8.3 and some
// hollows may lie below the water level. Flattening, basin and rim are then applied in that order,
// so the lake wins over the road's flattening.
float forestHeight(float x, float z) {
    float h = 3.2f + 2.6f * std::sin(x / 31.0f) * std::cos(z / 27.0f) +
              1.6f * std::sin((x + 2 * z) / 19.0f) + 0.9f * std::cos((3 * x - z) / 13.0f);
    // Flatter along the road and at the spawn, so the drive is smooth.
    const float road = distanceToPolyline(kRoad, x, z);
    // Next to the road a quarter of the relief remains, which keeps it between about 1.9 and 4.5
    // and so above the water level; full relief returns 22 away.
    h = 3.2f + (h - 3.2f) * (0.25f + 0.75f * smoothstep(5, 22, road));
    // The lake basin.
    h = h + (-3.5f - h) * smoothstep(1.0f, 0.55f, lakeEllipse(x, z));
    // Steep wooded hills at the edge.
    const float edge = std::max(std::abs(x), std::abs(z));
    // The rise starts at 168 and is about 13 at the walls, varied by a quarter either way. It
    // would be complete only at 225, past the terrain's end.
    h += 34.0f * std::pow(smoothstep(168, 225, edge), 1.5f) *
         (1.0f + 0.25f * std::sin(x / 9 + z / 11));
    return h;
}

} // namespace

// Sets the look, builds the terrain, then places everything else by its height. Ramps are listed
// before the scattering so that trees and rocks avoid them, and the mesh builders are finished
// only after their loops have filled them.
WorldPlaces buildForestWorld(Scene& scene) {
    WorldPlaces places;
    applyLook(scene,
              {.skyTop = {0.3f, 0.55f, 0.85f, 1},
               .skyHorizon = {0.78f, 0.88f, 0.86f, 1},
               .skyGround = {0.3f, 0.4f, 0.28f, 1},
               .fogColor = {0.7f, 0.8f, 0.76f, 1},
               .fogStart = 60,
               .fogEnd = 380,
               .ambient = {0.4f, 0.45f, 0.42f, 1},
               .sunEuler = {42, 40, 0},
               .sunColor = {1.0f, 0.93f, 0.78f, 1},
               .sunIntensity = 1.0f},
              places);

    Heightfield terrain(2 * kHalf + 40, 84, forestHeight);
    auto ground = [&](float x, float z) { return terrain.height(x, z); };
    // Picks one colour per terrain point. The tests run from weakest to strongest: steep ground
    // replaces grass, the lake shore replaces both, and the road replaces all of them.
    MeshPtr mesh = terrain.buildMesh(
        [&](Vector3 c, Vector3 n) {
            const float road = distanceToPolyline(kRoad, c.x, c.z);
            const float tint = 0.5f + 0.5f * std::sin(c.x / 17 + std::cos(c.z / 13) * 2);
            Color grass = Color::lerp({0.38f, 0.62f, 0.25f, 1}, {0.5f, 0.7f, 0.28f, 1}, tint);
            // Mixes in grey as the slope steepens: a normal with y of 0.76 is half grass, half
            // rock.
            if (n.y < 0.82f)
                grass = Color::lerp({0.42f, 0.45f, 0.38f, 1}, grass, (n.y - 0.7f) / 0.12f);
            // The ellipse test is needed because hollows elsewhere can be this low and should stay
            // grass. Below -0.4 the lake bed is dark, and from there up to 0.7 it is beach.
            if (c.y < 0.7f && lakeEllipse(c.x, c.z) < 1.3f)
                grass = c.y < -0.4f ? Color(0.35f, 0.38f, 0.3f, 1) : Color(0.8f, 0.74f, 0.55f, 1);
            if (road < 4.5f)
                grass = Color::lerp({0.6f, 0.45f, 0.3f, 1}, {0.66f, 0.52f, 0.36f, 1}, tint);
            return grass;
        },
        0.25f);
    SceneObject& terrainObject =
        addMeshObject(scene, "Terrain", mesh, litMaterial("Grass", textures::grassDetail()), true);
    terrainObject.getComponent<MeshRenderer>()->queue = kGroundQueue;

    // Water first, so it is the first "Water" in the hierarchy.
    addWater(scene, kLake, {2 * kLakeRx, 2 * kLakeRz}, Color(0.25f, 0.55f, 0.75f, 0.72f), places);

    // Trees and rocks, kept off the road, the lake shore, the spawn and the ramps.
    const std::vector<RampDef> ramps{
        {.x = -8, .z = -95, .yawDeg = 20, .length = 14, .width = 6, .angleDeg = 13},
        {.x = -78, .z = 25, .yawDeg = 0, .length = 12, .width = 6, .angleDeg = 15},
        {.x = 150, .z = 60, .yawDeg = 180, .length = 14, .width = 6, .angleDeg = 12},
        {.x = 95, .z = -62, .yawDeg = 235, .length = 12, .width = 6, .angleDeg = 15}};
    // Decides whether a tree or rock may stand here. The margin widens the road and surf strips
    // alike, while the lake limit of 1.25 is about 1.12 radii, a little beyond the rim.
    auto clear = [&](float x, float z, float margin) {
        if (distanceToPolyline(kRoad, x, z) < 7 + margin)
            return false;
        if (lakeEllipse(x, z) < 1.25f || distanceToLine(kSurfLine, x, z) < 9 + margin)
            return false;
        for (const RampDef& r : ramps)
            if (Vector2(x - r.x, z - r.z).magnitude() < r.length + 6)
                return false;
        return Vector2(x, z + 150).magnitude() > 14;
    };
    MeshBuilder leaves("ForestLeaves"), trunks("ForestTrunks"), rocks("ForestRocks");
    props::Solids solids(scene.create("PropColliders"));
    // One generator serves both loops, so a change to the trees also moves the rocks.
    Scatter rnd(3);
    int placed = 0;
    // The limit on attempts ends the loop even if clear rejects nearly everything; otherwise it
    // stops at 430 trees.
    for (int attempt = 0; attempt < 3000 && placed < 430; ++attempt) {
        // Reaches 215, beyond the walls but still on the terrain, so the hills behind the walls
        // are wooded as well.
        const float x = rnd.range(-kHalf - 15, kHalf + 15), z = rnd.range(-kHalf - 15, kHalf + 15);
        if (!clear(x, z, 0))
            continue;
        const float y = ground(x, z);
        const float kind = rnd.value();
        // Drawn before the kind is chosen, so leafy trees use up this draw too; moving it into the
        // pine branch would change the layout.
        const Color green =
            Color::lerp({0.18f, 0.42f, 0.2f, 1}, {0.3f, 0.55f, 0.22f, 1}, rnd.value());
        if (kind < 0.6f)
            props::pine(leaves, trunks, {x, y, z}, rnd.range(7, 13), green, false,
                        rnd.range(0, 360), &solids);
        else
            props::leafy(leaves, trunks, {x, y, z}, rnd.range(6, 10),
                         Color::lerp({0.35f, 0.6f, 0.22f, 1}, {0.5f, 0.7f, 0.25f, 1}, rnd.value()),
                         static_cast<unsigned>(attempt), &solids);
        // Tested before placed is raised, so the first tree counts, then the 31st, the 61st and so
        // on until the list holds six. The perch is 9 above the ground whatever the tree's height.
        if (placed % 30 == 0 && places.birdPerches.size() < 6)
            places.birdPerches.push_back({x, y + 9, z});
        ++placed;
    }
    for (int k = 0; k < 70; ++k) {
        // Rocks stay within 190, inside the walls, unlike the trees. Rejected spots are not
        // retried, so 70 is an upper limit.
        const float x = rnd.range(-kHalf + 10, kHalf - 10), z = rnd.range(-kHalf + 10, kHalf - 10);
        if (!clear(x, z, 1))
            continue;
        const float s = rnd.range(1.2f, 4.5f);
        rocks.rock({x, ground(x, z) + s * 0.2f, z}, {s * 1.3f, s, s * 1.1f},
                   Color::lerp({0.5f, 0.5f, 0.48f, 1}, {0.62f, 0.6f, 0.55f, 1}, rnd.value()),
                   static_cast<unsigned>(k * 7 + 1));
    }
    addMeshObject(scene, "ForestTrees", leaves.finish(), litMaterial("Leaves"), false);
    // Trunks and rocks are solid: the car hits them.
    addMeshObject(scene, "ForestTrunks", trunks.finish(),
                  litMaterial("Bark", textures::bark(), Color::white(), {2, 2}), true);
    addMeshObject(scene, "ForestRocks", rocks.finish(), litMaterial("Rocks"), true);

    addRamps(scene, ramps, ground, Color(0.9f, 0.72f, 0.45f, 1), Color(0.55f, 0.4f, 0.25f, 1));

    // A jetty on the west shore and the surf course round the lake.
    {
        MeshBuilder jetty("Jetty");
        // Six in from the rim, at x = 14. The deck is 16 long and centred there, so it spans 6 to
        // 22 and crosses the lake's edge at 8.
        const Vector3 shore{kLake.x - kLakeRx + 6, 0.35f, kLake.z};
        jetty.box(shore, {16, 0.25f, 3}, 0, Color(0.7f, 0.5f, 0.3f, 1), {0.5f, 0.5f});
        // The posts start 3 below the deck's base and are 3 tall, so they end at its underside;
        // the offsets keep them within the deck's 16 by 3 outline.
        for (float dx : {-7.0f, -2.0f, 3.0f, 7.5f})
            for (float dz : {-1.3f, 1.3f})
                jetty.cone(shore + Vector3{dx, -3.0f, dz}, 0.15f, 0.15f, 3.0f, 5,
                           Color(0.45f, 0.32f, 0.2f, 1));
        addMeshObject(scene, "Jetty", jetty.finish(), litMaterial("Planks", textures::planks()),
                      false);
    }
    // Fields left out here take their defaults. The callback floors the height at the water level,
    // so the course crosses the basin on the surface; it uses locals and must not be called after
    // this function returns.
    addSurf(scene,
            {.path = surfPath(kSurfLine),
             .surface = [&](float x, float z) { return std::max(ground(x, z), 0.0f); }},
            places);

    addBoundaryWalls(scene, kHalf - 2, 60);

    // Starts 0.6 above the ground, on the road. The clearing of radius 14 in clear is centred on
    // the same spot by its own numbers.
    places.spawnPosition = {0, ground(0, -150) + 0.6f, -150};
    // Behind and above the spawn, looking along +z, the way the road leads off.
    places.cameraPosition = places.spawnPosition + Vector3{0, 3.5f, -9};
    places.cameraEuler = {14, 0, 0};
    return places;
}

} // namespace content
