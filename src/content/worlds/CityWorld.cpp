// The city: a grid of streets with lane markings, blocks of low-poly buildings with window
// facades, street lamps, a park with trees, an open plaza with ramps, and a harbour on the
// north side whose water the car can drive onto; a sea wall and a concrete wall all round.
#include "content/worlds/ProceduralTextures.h"
#include "content/worlds/Props.h"
#include "content/worlds/WorldKit.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

#include <array>
#include <cmath>

namespace content {

using namespace engine;
using namespace content::worlds;

namespace {

constexpr float kHalf = 200;
constexpr float kRoadWidth = 14;
constexpr float kHarbourZ = 122; // the quay edge
constexpr std::array<float, 5> kRoadX{-160, -80, 0, 80, 160};
constexpr std::array<float, 4> kRoadZ{-160, -80, 0, 80};

void road(MeshBuilder& b, Vector3 from, Vector3 to) {
    const Vector3 f = (to - from).normalized();
    const Vector3 r = Vector3{f.z, 0, -f.x} * (kRoadWidth * 0.5f);
    const float repeats = Vector3::distance(from, to) / kRoadWidth;
    b.quad(from - r, from + r, to - r, to + r, Color::white(), {0, 0}, {1, repeats});
}

/// Stretches of a line between crossings: [lo, hi] minus a road width around each crossing.
template <std::size_t N>
void segments(float lo, float hi, const std::array<float, N>& crossings,
              const std::function<void(float, float)>& emit) {
    float start = lo;
    for (float c : crossings) {
        if (c - kRoadWidth * 0.5f > start)
            emit(start, c - kRoadWidth * 0.5f);
        start = c + kRoadWidth * 0.5f;
    }
    if (hi > start)
        emit(start, hi);
}

struct Block {
    float x0, z0, x1, z1;
};

std::vector<Block> blocks() {
    std::vector<float> xs{-kHalf + 6};
    for (float x : kRoadX) {
        xs.push_back(x - kRoadWidth * 0.5f);
        xs.push_back(x + kRoadWidth * 0.5f);
    }
    xs.push_back(kHalf - 6);
    std::vector<float> zs{-kHalf + 6};
    for (float z : kRoadZ) {
        zs.push_back(z - kRoadWidth * 0.5f);
        zs.push_back(z + kRoadWidth * 0.5f);
    }
    zs.push_back(kHarbourZ - 16);
    std::vector<Block> out;
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2)
        for (std::size_t j = 0; j + 1 < zs.size(); j += 2)
            out.push_back({xs[i], zs[j], xs[i + 1], zs[j + 1]});
    return out;
}

const Color kFacades[] = {{0.95f, 0.9f, 0.78f, 1}, {0.75f, 0.85f, 0.95f, 1},
                          {0.95f, 0.75f, 0.7f, 1}, {0.75f, 0.92f, 0.82f, 1},
                          {0.85f, 0.8f, 0.95f, 1}, {0.85f, 0.86f, 0.88f, 1},
                          {0.98f, 0.85f, 0.6f, 1}, {0.7f, 0.75f, 0.8f, 1}};

} // namespace

WorldPlaces buildCityWorld(Scene& scene) {
    WorldPlaces places;
    applyLook(scene,
              {.skyTop = {0.22f, 0.45f, 0.85f, 1},
               .skyHorizon = {0.78f, 0.86f, 0.95f, 1},
               .skyGround = {0.45f, 0.45f, 0.47f, 1},
               .fogColor = {0.76f, 0.83f, 0.92f, 1},
               .fogStart = 90,
               .fogEnd = 480,
               .ambient = {0.42f, 0.44f, 0.5f, 1},
               .sunEuler = {50, -35, 0},
               .sunColor = {1.0f, 0.96f, 0.88f, 1},
               .sunIntensity = 0.95f},
              places);

    // Ground: paving everywhere, one solid slab under it.
    SceneObject& ground = scene.create("Ground");
    auto& groundRenderer = ground.addComponent<MeshRenderer>(
        primitives::plane({2 * kHalf + 40, 2 * kHalf + 40}, 8),
        litMaterial("Paving", textures::paving(), Color(0.92f, 0.9f, 0.86f, 1), {110, 110}));
    groundRenderer.queue = kGroundQueue;
    // A flat floor under everything shades nothing above it: left out of the shadow map,
    // whose drawing it would otherwise fill from edge to edge.
    groundRenderer.castShadows = false;
    auto& slab = ground.addComponent<BoxCollider>();
    slab.center = {0, -2, 0};
    slab.size = {2 * kHalf + 40, 4, 2 * kHalf + 40};

    // Streets, each stretch between crossings carrying its own markings.
    MeshBuilder roads("Roads");
    constexpr float kY = 0.03f;
    for (float z : kRoadZ)
        segments(-kHalf + 4, kHalf - 4, kRoadX, [&](float a, float b) {
            road(roads, {a, kY, z}, {b, kY, z});
        });
    for (float x : kRoadX)
        segments(-kHalf + 4, kHarbourZ - 16, kRoadZ, [&](float a, float b) {
            road(roads, {x, kY, a}, {x, kY, b});
        });
    for (float x : kRoadX)
        for (float z : kRoadZ) {
            const float h = kRoadWidth * 0.5f;
            roads.quad({x - h, kY, z - h}, {x + h, kY, z - h}, {x - h, kY, z + h},
                       {x + h, kY, z + h}, Color::white(), {0.25f, 0.5f}, {0.27f, 0.5f});
        }
    // The waterfront avenue along the quay.
    road(roads, {-kHalf + 4, kY, kHarbourZ - 9}, {kHalf - 4, kY, kHarbourZ - 9});
    addMeshObject(scene, "Roads", roads.finish(), litMaterial("Asphalt", textures::asphaltRoad()),
                  false);

    // Buildings, park, plaza.
    MeshBuilder buildings("Buildings"), props("CityProps"), leaves("ParkTrees"),
        trunks("ParkTrunks"), lawn("Lawn");
    SceneObject& buildingColliders = scene.create("BuildingColliders");
    props::Solids solids(scene.create("PropColliders"));
    Scatter rnd(7);
    const Vector2 facadeUv{0.25f, 1.0f / 3.2f};
    int index = 0;
    Block park{}, plaza{};
    for (const Block& blk : blocks()) {
        ++index;
        const float cx = (blk.x0 + blk.x1) * 0.5f, cz = (blk.z0 + blk.z1) * 0.5f;
        if (std::abs(cx - 40) < 1 && std::abs(cz + 40) < 1) {
            park = blk;
            continue;
        }
        if (std::abs(cx + 40) < 1 && std::abs(cz + 40) < 1) {
            plaza = blk;
            continue;
        }
        // Lots: two or three across each way, 3 m of pavement kept round the block.
        const float w = blk.x1 - blk.x0 - 6, d = blk.z1 - blk.z0 - 6;
        const int nx = w > 40 ? 3 : (w > 18 ? 2 : 1), nz = d > 40 ? 2 : 1;
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < nz; ++j) {
                const float lw = w / static_cast<float>(nx), ld = d / static_cast<float>(nz);
                const float bw = lw - rnd.range(2, 5), bd = ld - rnd.range(2, 5);
                const float bx = blk.x0 + 3 + lw * (static_cast<float>(i) + 0.5f);
                const float bz = blk.z0 + 3 + ld * (static_cast<float>(j) + 0.5f);
                const bool tower = rnd.value() < 0.25f && std::abs(bx) < 120;
                const float floors = std::round(tower ? rnd.range(9, 16) : rnd.range(2, 7));
                const float h = floors * 3.2f;
                const Color c =
                    kFacades[static_cast<std::size_t>(index * 3 + i * 5 + j) % std::size(kFacades)];
                buildings.box({bx, 0, bz}, {bw, h, bd}, 0, c, facadeUv, {0.02f, 0.02f});
                auto& col = buildingColliders.addComponent<BoxCollider>();
                col.center = {bx, h * 0.5f, bz};
                col.size = {bw, h, bd};
                // Roof: a parapet band and a plant room.
                props.box({bx, h, bz}, {bw + 0.4f, 0.6f, bd + 0.4f}, 0,
                          Color(0.55f, 0.55f, 0.58f, 1));
                props.box({bx + bw * 0.15f, h + 0.6f, bz - bd * 0.1f},
                          {bw * 0.3f, 2.2f, bd * 0.25f}, 0, Color(0.7f, 0.7f, 0.72f, 1));
                if (tower && places.birdPerches.size() < 6)
                    places.birdPerches.push_back({bx - bw * 0.4f, h + 0.6f, bz - bd * 0.4f});
            }
    }

    // Street lamps along both kerbs of every street.
    // (none where a crossing street runs past the kerb)
    auto clearOf = [](float v, auto& roadsAt) {
        for (float r : roadsAt)
            if (std::abs(v - r) < kRoadWidth * 0.5f + 2)
                return false;
        return true;
    };
    // Lamp posts and benches give way to the car; they share the props' material.
    const MaterialPtr propsMaterial = litMaterial("CityProps");
    auto lamp = [&](Vector3 base, float yawDeg) {
        Vector3 head;
        places.streetLamps.emplace_back(
            props::looseStreetLamp(scene, base, yawDeg, propsMaterial, &head));
        places.streetLampHeads.push_back(head);
    };
    for (float z : kRoadZ)
        for (float x = -177; x <= 185; x += 30)
            for (float s : {-1.0f, 1.0f})
                if (clearOf(x, kRoadX))
                    lamp({x, 0, z + s * (kRoadWidth * 0.5f + 1.2f)}, s > 0 ? 180.0f : 0.0f);
    for (float x : kRoadX)
        for (float z = -170; z <= 100; z += 30)
            for (float s : {-1.0f, 1.0f})
                if (clearOf(z, kRoadZ))
                    lamp({x + s * (kRoadWidth * 0.5f + 1.2f), 0, z}, s > 0 ? 270.0f : 90.0f);
    // The park: a lawn, paths crossing it, trees, benches and a fountain.
    {
        const float px0 = park.x0 + 2, px1 = park.x1 - 2, pz0 = park.z0 + 2, pz1 = park.z1 - 2;
        const Color grass{0.45f, 0.7f, 0.3f, 1};
        lawn.quad({px0, 0.04f, pz0}, {px1, 0.04f, pz0}, {px0, 0.04f, pz1}, {px1, 0.04f, pz1}, grass,
                  {0, 0}, {(px1 - px0) / 6, (pz1 - pz0) / 6});
        const float mx = (px0 + px1) * 0.5f, mz = (pz0 + pz1) * 0.5f;
        const Color path{0.85f, 0.78f, 0.62f, 1};
        props.quad({mx - 2, 0.06f, pz0}, {mx + 2, 0.06f, pz0}, {mx - 2, 0.06f, pz1},
                   {mx + 2, 0.06f, pz1}, path);
        props.quad({px0, 0.06f, mz - 2}, {px1, 0.06f, mz - 2}, {px0, 0.06f, mz + 2},
                   {px1, 0.06f, mz + 2}, path);
        props.cone({mx, 0, mz}, 5, 5, 0.7f, 12, Color(0.75f, 0.75f, 0.78f, 1));
        props.cone({mx, 0.7f, mz}, 4.4f, 4.4f, 0.02f, 12, Color(0.35f, 0.6f, 0.85f, 1));
        props.cone({mx, 0, mz}, 0.6f, 0.4f, 2.6f, 8, Color(0.8f, 0.8f, 0.82f, 1));
        auto& fountain = buildingColliders.addComponent<BoxCollider>();
        fountain.center = {mx, 0.5f, mz};
        fountain.size = {9, 1, 9};
        for (int k = 0; k < 26; ++k) {
            const float x = rnd.range(px0 + 3, px1 - 3), z = rnd.range(pz0 + 3, pz1 - 3);
            if (std::abs(x - mx) < 7 && std::abs(z - mz) < 7)
                continue;
            if (std::abs(x - mx) < 4 || std::abs(z - mz) < 4)
                continue;
            props::leafy(leaves, trunks, {x, 0, z}, rnd.range(6, 10),
                         Color(0.3f + rnd.range(0, 0.12f), 0.58f + rnd.range(0, 0.12f), 0.22f, 1),
                         static_cast<unsigned>(k), &solids);
        }
        for (float s : {-1.0f, 1.0f}) {
            props::looseBench(scene, {mx + s * 3.5f, 0, mz + 12}, s > 0 ? 270.0f : 90.0f,
                              propsMaterial);
            props::looseBench(scene, {mx + 12, 0, mz + s * 3.5f}, s > 0 ? 180.0f : 0.0f,
                              propsMaterial);
        }
    }
    // The plaza: open paving with kerb planters at its corners; the ramps stand here.
    for (float sx : {0.0f, 1.0f})
        for (float sz : {0.0f, 1.0f}) {
            const float x = sx > 0 ? plaza.x1 - 4 : plaza.x0 + 4,
                        z = sz > 0 ? plaza.z1 - 4 : plaza.z0 + 4;
            props.box({x, 0, z}, {4, 0.8f, 4}, 0, Color(0.6f, 0.58f, 0.55f, 1));
            props::leafy(leaves, trunks, {x, 0.8f, z}, 5, Color(0.35f, 0.62f, 0.25f, 1),
                         40u + static_cast<unsigned>(sx * 2 + sz));
            auto& c = buildingColliders.addComponent<BoxCollider>();
            c.center = {x, 0.4f, z};
            c.size = {4, 0.8f, 4};
        }

    // The quay: a stone edge with bollards along the harbour.
    for (float x = -194; x <= 194; x += 12)
        props.cone({x, 0, kHarbourZ - 1.2f}, 0.3f, 0.25f, 0.8f, 6, Color(0.2f, 0.22f, 0.25f, 1));
    props.box({0, -0.4f, kHarbourZ - 0.4f}, {2 * kHalf - 8, 0.5f, 0.8f}, 0,
              Color(0.7f, 0.68f, 0.62f, 1));

    addMeshObject(scene, "Buildings", buildings.finish(),
                  litMaterial("Facades", textures::windows()), false);
    addMeshObject(scene, "CityProps", props.finish(), propsMaterial, false);
    addMeshObject(scene, "ParkLawn", lawn.finish(), litMaterial("Lawn", textures::grassDetail()),
                  false);
    addMeshObject(scene, "ParkTrees", leaves.finish(), litMaterial("Leaves"), false);
    addMeshObject(scene, "ParkTrunks", trunks.finish(),
                  litMaterial("Bark", textures::bark(), Color::white(), {2, 2}), false);

    // Harbour: a deep blue basin floor under the translucent water.
    {
        MeshBuilder bed("HarbourBed");
        const float y = 0.01f;
        bed.quad({-kHalf + 4, y, kHarbourZ}, {kHalf - 4, y, kHarbourZ}, {-kHalf + 4, y, kHalf - 4},
                 {kHalf - 4, y, kHalf - 4}, Color(0.1f, 0.25f, 0.38f, 1));
        addMeshObject(scene, "HarbourBed", bed.finish(), litMaterial("HarbourBed"), false);
    }
    const float waterDepth = kHalf - 4 - kHarbourZ;
    addWater(scene, {0, 0.06f, kHarbourZ + waterDepth * 0.5f}, {2 * kHalf - 8, waterDepth},
             Color(0.3f, 0.6f, 0.9f, 0.7f), places);

    // Ramps: a kicker set in the plaza, two on the long avenue and one off the quay.
    const float pcx = (plaza.x0 + plaza.x1) * 0.5f, pcz = (plaza.z0 + plaza.z1) * 0.5f;
    auto flat = [](float, float) { return 0.0f; };
    addRamps(
        scene,
        {{.x = pcx - 14, .z = pcz - 20, .yawDeg = 0, .length = 14, .width = 7, .angleDeg = 13},
         {.x = pcx + 14, .z = pcz + 20, .yawDeg = 180, .length = 12, .width = 7, .angleDeg = 16},
         {.x = pcx - 20, .z = pcz + 14, .yawDeg = 90, .length = 10, .width = 6, .angleDeg = 18},
         {.x = -120, .z = -2.5f, .yawDeg = 90, .length = 12, .width = 5, .angleDeg = 12},
         {.x = 120, .z = 2.5f, .yawDeg = 270, .length = 12, .width = 5, .angleDeg = 12},
         {.x = 40, .z = kHarbourZ - 12, .yawDeg = 0, .length = 10, .width = 7, .angleDeg = 14}},
        flat, Color(1, 0.75f, 0.3f, 1), Color(0.55f, 0.55f, 0.6f, 1));

    // Surf course: from the waterfront out over the harbour and back.
    addSurf(scene,
            {.path = {{-150, 0, kHarbourZ - 14},
                      {-150, 0.06f, kHarbourZ + 10},
                      {-110, 0.06f, kHarbourZ + 40},
                      {-60, 0.06f, kHarbourZ + 25},
                      {-10, 0.06f, kHarbourZ + 55},
                      {40, 0.06f, kHarbourZ + 30},
                      {90, 0.06f, kHarbourZ + 55},
                      {140, 0.06f, kHarbourZ + 35},
                      {165, 0.06f, kHarbourZ + 10},
                      {165, 0, kHarbourZ - 14}}},
            places);

    // A concrete wall round the city and a sea wall beyond the harbour.
    {
        MeshBuilder wall("CityWall");
        const Color c{0.85f, 0.83f, 0.8f, 1};
        const float t = 1.2f, h = 4.5f, e = kHalf - 2;
        wall.box({0, 0, -e}, {2 * e + t, h, t}, 0, c, {0.25f, 0.25f});
        // The sea wall is twice as thick, all of it outwards: its inner face lines up with
        // the other walls' and with the boundary that stops the car.
        wall.box({0, 0, e + t * 0.5f}, {2 * e + t, h * 0.6f, t * 2}, 0,
                 Color(0.7f, 0.68f, 0.62f, 1), {0.25f, 0.25f});
        wall.box({-e, 0, 0}, {t, h, 2 * e}, 0, c, {0.25f, 0.25f});
        wall.box({e, 0, 0}, {t, h, 2 * e}, 0, c, {0.25f, 0.25f});
        addMeshObject(scene, "CityWall", wall.finish(),
                      litMaterial("Concrete", textures::concrete()), false);
    }
    addBoundaryWalls(scene, kHalf - 2.6f, 30);

    places.spawnPosition = {0, 0.6f, -120};
    places.cameraPosition = places.spawnPosition + Vector3{0, 3.5f, -9};
    places.cameraEuler = {14, 0, 0};
    return places;
}

} // namespace content
