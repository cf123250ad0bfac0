// The desert: wind-shaped sand dunes on a heightfield, a packed-sand track, an oasis pool
// ringed by palms and green, red mesas with banded cliffs, boulders and cacti, and tall
// dunes and mesas closing the map's edge.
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

// The terrain is built 440 wide and so reaches 220 from the origin, while the boundary walls go in
// at 198, so there is still ground beyond the walls.
constexpr float kHalf = 200;
// The y of 0 is the level handed to addWater for the pool, and the 0.0f floor in the surf callback
// has to move with it.
const Vector3 kOasis{-55, 0, 70};
constexpr float kOasisRx = 36, kOasisRz = 28;
// The surf course's line: in from the south, a wide S over the oasis and out to the north
// east. It never crosses itself, its ends keep clear of the cacti, and no palm stands on it.
const std::vector<Vector2> kSurfLine{{-44, 26}, {-47, 52}, {-72, 62}, {-76, 84},
                                     {-55, 93}, {-32, 80}, {-12, 100}};
// The last point repeats the third, which closes the loop; the stretch before that is a lead-in
// running through the spawn at (0, -150).
const std::vector<Vector2> kTrack{{0, -190}, {0, -110}, {30, -40},   {10, 20},
                                  {-30, 30}, {-95, 40}, {-100, 110}, {-30, 130},
                                  {60, 120}, {120, 60}, {110, -60},  {30, -40}};

// The radius is that of the foot, and the height counts from the ground at the centre.
struct Mesa {
    float x, z, radius, height;
};
const Mesa kMesas[] = {{-160, -150, 26, 34}, {-175, 20, 22, 42}, {-150, 170, 30, 30},
                       {20, 180, 26, 38},    {160, 165, 24, 46}, {175, 40, 28, 32},
                       {165, -120, 22, 40},  {60, -170, 24, 28}, {70, 40, 12, 16},
                       {-110, -70, 14, 20}};

// Eases from 0 at a to 1 at b. The edges may be given in falling order, which turns the curve
// round: with a = 1 and b = 0.5, an x of 0.75 gives 0.5 and an x of 0.5 gives 1. The two must
// differ, since their difference is the divisor.
float smoothstep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Projects the point on each segment, clamps to the segment's ends and keeps the smallest
// distance. For (10, -150) against the track's first segment t is 40 * 80 / 6400 = 0.5 and the
// result 10. Successive points must differ, and a line of fewer than two points yields 1e9.
float distanceToPolyline(const std::vector<Vector2>& line, float x, float z) {
    float best = 1e9f;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const Vector2 a = line[i], b = line[i + 1], ab = b - a, ap = Vector2{x, z} - a;
        const float t = std::clamp((ap.x * ab.x + ap.y * ab.y) / ab.sqrMagnitude(), 0.0f, 1.0f);
        best = std::min(best, (ap - ab * t).magnitude());
    }
    return best;
}

// Gives the squared distance from the centre measured in radii, not world units: 0 at the centre,
// 1 on the rim. A threshold of 2.2 therefore lies about 1.48 radii out.
float oasisEllipse(float x, float z) {
    const float dx = (x - kOasis.x) / kOasisRx, dz = (z - kOasis.z) / kOasisRz;
    return dx * dx + dz * dz;
}

// Shapes the ground in layers whose order matters: dunes, then flattening along the track, then
// the pool, which overrides both, and last the rim, which is added on top of whatever is there.
float desertHeight(float x, float z) {
    // Dune ridges: sharpened sines bent by a slow cross wave.
    const float ridge = 0.5f + 0.5f * std::sin(x / 21.0f + 1.7f * std::sin(z / 43.0f));
    // Squaring the ridge narrows the crests and widens the hollows. The sum stays between 1.2 and
    // 8.3, so the dunes alone don't reach down to the water level.
    float h = 2.5f + 4.5f * ridge * ridge + 1.3f * std::sin(z / 17.0f + x / 37.0f);
    const float track = distanceToPolyline(kTrack, x, z);
    // Within 6 of the track only a fifth of the difference from 3 is left, so a dune of 8 becomes
    // 4; from 26 outwards the dunes are untouched.
    h = 3.0f + (h - 3.0f) * (0.2f + 0.8f * smoothstep(6, 26, track));
    // The bed is a flat -2.5 where the ellipse value is 0.5 or less and meets the land at 1. With
    // land at 3 the ground crosses 0 near 0.86 of the radii, so the shore falls inside the rim.
    h = h + (-2.5f - h) * smoothstep(1.0f, 0.5f, oasisEllipse(x, z));
    // The larger of the two coordinates makes the rim square, like the play area. At the walls,
    // 198 out, it adds about 12 before the sine varies it.
    const float edge = std::max(std::abs(x), std::abs(z));
    h += 30.0f * std::pow(smoothstep(165, 230, edge), 1.4f) *
         (1.0f + 0.3f * std::sin(x / 15 - z / 12));
    return h;
}

} // namespace

// Builds the terrain first, because every later placement asks it for a height. The pieces that
// other code needs to find are gathered in places along the way, by the helpers it is passed to
// and by the palm loop.
WorldPlaces buildDesertWorld(Scene& scene) {
    WorldPlaces places;
    applyLook(scene,
              {.skyTop = {0.3f, 0.52f, 0.85f, 1},
               .skyHorizon = {0.96f, 0.86f, 0.7f, 1},
               .skyGround = {0.75f, 0.6f, 0.42f, 1},
               .fogColor = {0.93f, 0.84f, 0.68f, 1},
               .fogStart = 70,
               .fogEnd = 420,
               .ambient = {0.48f, 0.44f, 0.4f, 1},
               .sunEuler = {38, 160, 0},
               .sunColor = {1.0f, 0.92f, 0.78f, 1},
               .sunIntensity = 1.0f},
              places);

    Heightfield terrain(2 * kHalf + 40, 84, desertHeight);
    auto ground = [&](float x, float z) { return terrain.height(x, z); };
    // Colours one terrain point from its position and normal. Later rules overwrite earlier ones:
    // slope, then the oasis, then the track.
    MeshPtr mesh = terrain.buildMesh(
        [&](Vector3 c, Vector3 n) {
            const float tint = 0.5f + 0.5f * std::sin(c.x / 23 + c.z / 31);
            Color sand = Color::lerp({0.9f, 0.72f, 0.48f, 1}, {0.95f, 0.8f, 0.56f, 1}, tint);
            // A normal with y of 0.95 or more keeps the full sand colour and one of 0.75 or less
            // is all darker rock; 0.85 mixes them evenly.
            sand = Color::lerp({0.8f, 0.6f, 0.4f, 1}, sand,
                               std::clamp((n.y - 0.75f) / 0.2f, 0.0f, 1.0f));
            const float oasis = oasisEllipse(c.x, c.z);
            // Full green up to 1.3, fading out at 2.2. The 0.2 height limit splits this from the
            // bed colour below, which thus reaches slightly above the water.
            if (oasis < 2.2f && c.y > 0.2f)
                sand = Color::lerp({0.45f, 0.62f, 0.28f, 1}, sand, smoothstep(1.3f, 2.2f, oasis));
            if (oasis < 1.3f && c.y <= 0.2f)
                sand = {0.55f, 0.5f, 0.38f, 1};
            if (distanceToPolyline(kTrack, c.x, c.z) < 4.5f)
                sand = Color::lerp({0.76f, 0.6f, 0.42f, 1}, {0.8f, 0.64f, 0.45f, 1}, tint);
            return sand;
        },
        0.2f);
    SceneObject& terrainObject =
        addMeshObject(scene, "Terrain", mesh, litMaterial("Sand", textures::sandDetail()), true);
    terrainObject.getComponent<MeshRenderer>()->queue = kGroundQueue;

    addWater(scene, kOasis, {2 * kOasisRx, 2 * kOasisRz}, Color(0.2f, 0.65f, 0.75f, 0.75f), places);

    // Mesas: banded frustums in two tiers, solid.
    MeshBuilder mesas("Mesas");
    const Color bands[] = {{0.78f, 0.42f, 0.28f, 1},
                           {0.86f, 0.55f, 0.35f, 1},
                           {0.7f, 0.36f, 0.24f, 1},
                           {0.9f, 0.62f, 0.42f, 1}};
    // Shifts the band cycle by one for each mesa. The top layer takes band (3 + m) % 4 and the cap
    // m % 4, so the two differ in colour.
    int m = 0;
    for (const Mesa& me : kMesas) {
        // The foot is buried by 3, as the ground under a wide mesa may fall away from its height
        // at the centre; h adds the 3 back.
        const float base = ground(me.x, me.z) - 3;
        const float h = me.height + 3;
        const int layers = 4;
        for (int i = 0; i < layers; ++i) {
            const float t0 = static_cast<float>(i) / layers,
                        t1 = static_cast<float>(i + 1) / layers;
            // Each layer starts at the radius where the one below ended, so the sides have no
            // steps. A radius of 26 narrows to 21.3 at the top.
            const float r0 = me.radius * (1.0f - 0.18f * t0), r1 = me.radius * (1.0f - 0.18f * t1);
            mesas.cone({me.x, base + h * t0, me.z}, r0, r1, h * (t1 - t0), 9,
                       bands[static_cast<std::size_t>(i + m) % 4], static_cast<float>(m * 23));
        }
        // A narrower cap tier on the bigger ones.
        if (me.radius > 20)
            mesas.cone({me.x + me.radius * 0.15f, base + h, me.z}, me.radius * 0.45f,
                       me.radius * 0.38f, me.height * 0.25f, 7,
                       bands[static_cast<std::size_t>(m) % 4], static_cast<float>(m * 41));
        ++m;
    }
    addMeshObject(scene, "Mesas", mesas.finish(), litMaterial("Mesas"), true);

    // Listed before the scattering because clear has to keep props off the ramps.
    const std::vector<RampDef> ramps{
        {.x = -4, .z = -120, .yawDeg = 10, .length = 14, .width = 6, .angleDeg = 13},
        {.x = 28, .z = -10, .yawDeg = 330, .length = 12, .width = 6, .angleDeg = 16},
        {.x = -60, .z = 128, .yawDeg = 100, .length = 14, .width = 7, .angleDeg = 12},
        {.x = 118, .z = 10, .yawDeg = 180, .length = 12, .width = 6, .angleDeg = 15}};
    // True where a prop may stand. The margin widens the track's strip only; the other distances
    // are fixed, such as 20 round a ramp of length 14. The palms don't use this test, as they
    // belong closer to the pool.
    auto clear = [&](float x, float z, float margin) {
        if (distanceToPolyline(kTrack, x, z) < 6 + margin || oasisEllipse(x, z) < 1.15f)
            return false;
        for (const RampDef& r : ramps)
            if (Vector2(x - r.x, z - r.z).magnitude() < r.length + 6)
                return false;
        for (const Mesa& me : kMesas)
            if (Vector2(x - me.x, z - me.z).magnitude() < me.radius + 3)
                return false;
        return Vector2(x, z + 150).magnitude() > 14;
    };

    // Palms round the oasis, cacti and boulders out in the dunes.
    MeshBuilder fronds("PalmFronds"), trunks("PalmTrunks"), rocks("DesertRocks");
    props::Solids solids(scene.create("PropColliders"));
    // Palms, cacti and boulders draw from this one generator in turn, so an added or dropped draw
    // shifts everything placed after it.
    Scatter rnd(5);
    for (int k = 0; k < 22; ++k) {
        // The steps are about 0.29 radians and the jitter at most 0.1 each way, so neighbours
        // can't change places.
        const float a = static_cast<float>(k) / 22.0f * 2 * kPi + rnd.range(-0.1f, 0.1f);
        // Squared, this is 1.25 to 2.1 on the oasisEllipse scale, which puts the palms outside the
        // rim and within the green belt.
        const float s = rnd.range(1.12f, 1.45f);
        const float x = kOasis.x + std::sin(a) * kOasisRx * s,
                    z = kOasis.z + std::cos(a) * kOasisRz * s;
        // Drawn ahead of the surf test, so a skipped palm uses as many draws as a planted one and
        // the rest keep their places when the surf line is edited.
        const float turn = rnd.range(-30, 30), height = rnd.range(6, 9);
        if (distanceToLine(kSurfLine, x, z) < 9)
            continue;
        props::palm(fronds, trunks, {x, ground(x, z), z}, height, a * kRad2Deg + 180 + turn,
                    &solids);
        if (k % 6 == 0)
            places.birdPerches.push_back({x, ground(x, z) + 7, z});
    }
    // Cacti give way to the car: each its own sleeping body, all of one material.
    const MaterialPtr cactusMaterial = litMaterial("Cacti");
    // Stops at 130 cacti or after 600 tries, whichever comes first. k also serves as the cactus's
    // seed argument, so it differs for each one.
    for (int k = 0, n = 0; k < 600 && n < 130; ++k) {
        const float x = rnd.range(-kHalf + 8, kHalf - 8), z = rnd.range(-kHalf + 8, kHalf - 8);
        if (!clear(x, z, 0))
            continue;
        const float height = rnd.range(2.2f, 4.5f);
        // Sunk a little, so the foot stays in the sand on a slope.
        props::looseCactus(scene, {x, ground(x, z) - 0.1f, z}, height, static_cast<unsigned>(k),
                           cactusMaterial);
        ++n;
    }
    // Sixty tries without replacement for rejected spots, so there may be fewer boulders.
    for (int k = 0; k < 60; ++k) {
        const float x = rnd.range(-kHalf + 8, kHalf - 8), z = rnd.range(-kHalf + 8, kHalf - 8);
        if (!clear(x, z, 2))
            continue;
        const float s = rnd.range(1.5f, 5.0f);
        rocks.rock({x, ground(x, z) + s * 0.15f, z}, {s * 1.4f, s * 0.9f, s * 1.2f},
                   Color::lerp({0.7f, 0.45f, 0.32f, 1}, {0.8f, 0.6f, 0.45f, 1}, rnd.value()),
                   static_cast<unsigned>(k * 5 + 3));
    }
    addMeshObject(scene, "PalmFronds", fronds.finish(), litMaterial("Fronds"), false);
    addMeshObject(scene, "PalmTrunks", trunks.finish(),
                  litMaterial("PalmBark", textures::bark(), Color(1.0f, 0.9f, 0.75f, 1), {1, 2}),
                  true);
    addMeshObject(scene, "DesertRocks", rocks.finish(), litMaterial("Rocks"), true);

    addRamps(scene, ramps, ground, Color(0.85f, 0.65f, 0.42f, 1), Color(0.5f, 0.36f, 0.24f, 1));

    // The surface is the higher of ground and water level, which carries the course over the pool
    // instead of along its bed. The callback refers to locals of this function and is valid only
    // while it runs.
    addSurf(scene,
            {.path = surfPath(kSurfLine),
             .waveHeight = 2.0f,
             .waveLength = 26,
             .deckColor = {0.3f, 0.8f, 0.85f, 1},
             .railColor = {1.0f, 0.95f, 0.85f, 1},
             .surface = [&](float x, float z) { return std::max(ground(x, z), 0.0f); }},
            places);

    addBoundaryWalls(scene, kHalf - 2, 60);

    // The same (0, -150) is written into clear as z + 150; move both together. It lies on the
    // track, where the ground is flattened.
    places.spawnPosition = {0, ground(0, -150) + 0.6f, -150};
    places.cameraPosition = places.spawnPosition + Vector3{0, 3.5f, -9};
    places.cameraEuler = {14, 0, 0};
    return places;
}

} // namespace content
