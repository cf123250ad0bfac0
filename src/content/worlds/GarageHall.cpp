// The garage hall: a concrete floor with four marked parking bays, painted walls, roof
// beams with strip lamps, tool shelves and a workbench on the west wall, tyre stacks, and
// a paint booth in the north-east corner whose floor is kept clear for the paint workshop.
// Floor, walls and furniture are solid so a character can walk among the cars.
#include "content/SceneKit.h"
#include "content/worlds/ProceduralTextures.h"
#include "content/worlds/WorldKit.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

namespace content {

using namespace engine;
using namespace content::worlds;

namespace {

constexpr float kHalfX = 22, kHalfZ = 14, kHeight = 9;

void solid(SceneObject& colliders, Vector3 base, Vector3 size) {
    auto& c = colliders.addComponent<BoxCollider>();
    c.center = base + Vector3{0, size.y * 0.5f, 0};
    c.size = size;
}

} // namespace

GaragePlaces buildGarageHall(Scene& scene) {
    GaragePlaces places;
    WorldPlaces look;
    applyLook(scene,
              {.skyTop = {0.3f, 0.45f, 0.7f, 1},
               .skyHorizon = {0.7f, 0.75f, 0.8f, 1},
               .skyGround = {0.3f, 0.3f, 0.3f, 1},
               .fogColor = {0.55f, 0.57f, 0.6f, 1},
               .fogStart = 60,
               .fogEnd = 200,
               .ambient = {0.5f, 0.5f, 0.54f, 1},
               .sunEuler = {65, 25, 0},
               .sunColor = {1.0f, 0.97f, 0.9f, 1},
               .sunIntensity = 0.75f},
              look);
    places.sunDirection = look.sunDirection;

    SceneObject& colliders = scene.create("GarageColliders");
    // Floor slab.
    SceneObject& floor = scene.create("GarageFloor");
    auto& floorRenderer = floor.addComponent<MeshRenderer>(
        primitives::plane({2 * kHalfX, 2 * kHalfZ}, 4),
        litMaterial("GarageFloor", textures::concrete(), Color(0.8f, 0.8f, 0.82f, 1), {11, 7}));
    floorRenderer.queue = kGroundQueue;
    // A flat floor under everything shades nothing above it: left out of the shadow map,
    // whose drawing it would otherwise fill from edge to edge.
    floorRenderer.castShadows = false;
    auto& slab = floor.addComponent<BoxCollider>();
    slab.center = {0, -1, 0};
    slab.size = {2 * kHalfX + 2, 2, 2 * kHalfZ + 2};

    // Walls with a dark band along their feet, solid.
    MeshBuilder walls("GarageWalls"), props("GarageProps"), lamps("GarageLamps");
    const Color wall{1.05f, 1.02f, 0.95f, 1}, band{0.2f, 0.32f, 0.5f, 1};
    const float t = 0.5f;
    const Vector3 wallBases[4] = {{0, 0, kHalfZ + t * 0.5f},
                                  {0, 0, -kHalfZ - t * 0.5f},
                                  {-kHalfX - t * 0.5f, 0, 0},
                                  {kHalfX + t * 0.5f, 0, 0}};
    const Vector3 wallSizes[4] = {{2 * kHalfX + 2 * t, kHeight, t},
                                  {2 * kHalfX + 2 * t, kHeight, t},
                                  {t, kHeight, 2 * kHalfZ},
                                  {t, kHeight, 2 * kHalfZ}};
    for (int i = 0; i < 4; ++i) {
        walls.box(wallBases[i], wallSizes[i], 0, wall, {0.25f, 0.25f});
        props.box(wallBases[i], wallSizes[i] + Vector3{0.1f, -kHeight + 1.2f, 0.1f}, 0, band);
        solid(colliders, wallBases[i], wallSizes[i]);
    }
    // A roller door in the east wall.
    for (int k = 0; k < 14; ++k)
        props.box({kHalfX - 0.05f, 0.4f * static_cast<float>(k), -6}, {0.2f, 0.36f, 7}, 0,
                  k % 2 ? Color(0.62f, 0.64f, 0.68f, 1) : Color(0.7f, 0.72f, 0.76f, 1));

    // Roof, beams and strip lamps. The hall's light stands for its lamps, so what hangs
    // overhead casts no shadow on the floor.
    MeshBuilder roof("GarageRoof");
    roof.box({0, kHeight, 0}, {2 * kHalfX + 1, 0.4f, 2 * kHalfZ + 1}, 0,
             Color(0.6f, 0.62f, 0.66f, 1), {0.25f, 0.25f});
    for (float x = -kHalfX + 4; x < kHalfX; x += 6) {
        roof.box({x, kHeight - 0.9f, 0}, {0.5f, 0.9f, 2 * kHalfZ}, 0,
                 Color(0.85f, 0.45f, 0.15f, 1));
        for (float z : {-8.0f, 0.0f, 8.0f})
            lamps.box({x, kHeight - 1.05f, z}, {0.6f, 0.15f, 3.5f}, 0, Color(1, 0.98f, 0.9f, 1));
    }
    roof.box({0, kHeight - 1.6f, 0}, {2 * kHalfX, 0.3f, 0.3f}, 0, Color(0.85f, 0.45f, 0.15f, 1));

    // Parking bays along the north wall: yellow lines, a number block at each bay's head.
    const char* cars[4] = {"Roadster", "Pickup", "Rally", "Van"};
    const float bayX[4] = {-16, -8, 0, 8};
    const Color yellow{0.95f, 0.8f, 0.2f, 1};
    const float bayFront = 3.5f, bayBack = kHalfZ - 0.5f;
    for (int i = 0; i < 4; ++i) {
        places.bays[static_cast<std::size_t>(i)] = {cars[i], {bayX[i], 0, 8.5f}, 180};
        const Color bayColour = Color::hsv(static_cast<float>(i) / 4.0f + 0.05f, 0.6f, 0.9f);
        props.box({bayX[i], 0.5f, kHalfZ - 0.15f}, {3, 2.2f, 0.1f}, 0, bayColour);
        props.box({bayX[i], 0, bayBack - 0.6f}, {1.6f, 0.15f, 0.3f}, 0,
                  Color(0.3f, 0.3f, 0.32f, 1)); // wheel stop
    }
    for (float x : {-20.0f, -12.0f, -4.0f, 4.0f, 12.0f})
        props.quad({x - 0.1f, 0.01f, bayFront}, {x + 0.1f, 0.01f, bayFront},
                   {x - 0.1f, 0.01f, bayBack}, {x + 0.1f, 0.01f, bayBack}, yellow);
    props.quad({-20, 0.01f, bayFront - 0.2f}, {12, 0.01f, bayFront - 0.2f}, {-20, 0.01f, bayFront},
               {12, 0.01f, bayFront}, yellow);
    // A walkway stripe along the front.
    for (float x = -20; x < 20; x += 2)
        props.quad({x, 0.01f, -10.2f}, {x + 1, 0.01f, -10.2f}, {x, 0.01f, -9.8f},
                   {x + 1, 0.01f, -9.8f}, Color(0.9f, 0.9f, 0.9f, 1));

    // Tool shelves and a workbench on the west wall.
    for (float z : {-9.0f, -3.5f}) {
        const Vector3 base{-kHalfX + 0.6f, 0, z};
        for (float dz : {-2.2f, 2.2f})
            props.box(base + Vector3{0, 0, dz}, {0.1f, 3.2f, 0.1f}, 0,
                      Color(0.3f, 0.32f, 0.36f, 1));
        for (int s = 0; s < 4; ++s) {
            const float y = 0.3f + 0.95f * static_cast<float>(s);
            props.box(base + Vector3{0, y, 0}, {1.0f, 0.06f, 4.5f}, 0,
                      Color(0.35f, 0.38f, 0.42f, 1));
            for (int k = 0; k < 5; ++k) {
                const float h = 0.3f + 0.1f * static_cast<float>((k + s) % 4);
                props.box(base + Vector3{0, y + 0.06f, -1.8f + 0.9f * static_cast<float>(k)},
                          {0.6f, h, 0.5f}, static_cast<float>(k * 13),
                          Color::hsv(static_cast<float>((k * 3 + s * 2) % 7) / 7.0f, 0.65f, 0.85f));
            }
        }
        solid(colliders, base, {1.1f, 3.2f, 4.6f});
    }
    {
        const Vector3 bench{-kHalfX + 0.9f, 0, 3};
        props.box(bench + Vector3{0, 0.9f, 0}, {1.6f, 0.1f, 4}, 0, Color(0.55f, 0.38f, 0.22f, 1));
        props.box(bench, {1.4f, 0.9f, 3.8f}, 0, Color(0.75f, 0.15f, 0.12f, 1)); // drawers
        props.box(bench + Vector3{0.2f, 1.0f, -1.2f}, {0.5f, 0.25f, 0.3f}, 0,
                  Color(0.2f, 0.2f, 0.22f, 1));
        props.box(bench + Vector3{-0.6f, 1.0f, 0}, {0.08f, 1.6f, 3.8f}, 0,
                  Color(0.4f, 0.42f, 0.45f, 1)); // tool board
        solid(colliders, bench, {1.6f, 1.0f, 4});
    }
    // Tyre stacks.
    for (const Vector3 p :
         {Vector3{-kHalfX + 1.2f, 0, 9}, Vector3{-kHalfX + 1.2f, 0, 11.5f}, Vector3{14, 0, -11}}) {
        for (int k = 0; k < 4; ++k)
            props.cone(p + Vector3{0, 0.3f * static_cast<float>(k), 0}, 0.42f, 0.42f, 0.28f, 10,
                       Color(0.12f, 0.12f, 0.13f, 1));
        solid(colliders, p, {0.9f, 1.2f, 0.9f});
    }

    // The paint booth: two translucent-looking panel walls, a spray rack, a clear floor.
    {
        const float x0 = 13, z0 = 1;
        const Color panel{0.92f, 0.95f, 0.98f, 1};
        props.box({x0, 0, (z0 + kHalfZ) * 0.5f}, {0.15f, 3.2f, kHalfZ - z0}, 0, panel);
        props.box({x0, 3.2f, (z0 + kHalfZ) * 0.5f}, {0.25f, 0.25f, kHalfZ - z0}, 0,
                  Color(0.3f, 0.3f, 0.35f, 1));
        props.box({(x0 + kHalfX) * 0.5f, 3.2f, z0}, {kHalfX - x0, 0.25f, 0.25f}, 0,
                  Color(0.3f, 0.3f, 0.35f, 1));
        props.quad({x0 + 0.3f, 0.012f, z0 + 0.3f}, {kHalfX - 0.3f, 0.012f, z0 + 0.3f},
                   {x0 + 0.3f, 0.012f, kHalfZ - 0.3f}, {kHalfX - 0.3f, 0.012f, kHalfZ - 0.3f},
                   Color(0.55f, 0.62f, 0.7f, 1));
        for (int k = 0; k < 6; ++k)
            props.cone({kHalfX - 0.6f, 0, z0 + 2 + 0.8f * static_cast<float>(k)}, 0.25f, 0.25f,
                       0.45f, 8, Color::hsv(static_cast<float>(k) / 6.0f, 0.8f, 0.95f));
        solid(colliders, {x0, 0, (z0 + kHalfZ) * 0.5f}, {0.2f, 3.2f, kHalfZ - z0});
        places.paintWorkshopCentre = {(x0 + kHalfX) * 0.5f, 0, (z0 + kHalfZ) * 0.5f + 0.5f};
    }

    addMeshObject(scene, "GarageWalls", walls.finish(),
                  litMaterial("GarageWalls", textures::concrete()), false);
    addMeshObject(scene, "GarageProps", props.finish(), litMaterial("GarageProps"), false);
    auto lampMat =
        std::make_shared<Material>("Unlit/Color", Color(1, 0.97f, 0.85f, 1), "GarageLamps");
    SceneObject& lampObject = addMeshObject(scene, "GarageLamps", lamps.finish(), lampMat, false);
    lampObject.getComponent<MeshRenderer>()->castShadows = false;
    SceneObject& roofObject = addMeshObject(scene, "GarageRoof", roof.finish(),
                                            litMaterial("GarageRoof", textures::concrete()), false);
    roofObject.getComponent<MeshRenderer>()->castShadows = false;

    places.characterStart = {-4, 0, -6};
    places.characterYawDeg = 0;
    places.cameraPosition = {-3, 7, -13};
    places.cameraEuler = {22, -12, 0};
    return places;
}

} // namespace content
