// The character selection stage: a dark floor, a curved gradient backdrop, a wooden
// turntable with the characters standing on an arc, and "Spot": a floor lamp whose
// light beam the game turns about y towards the highlighted character.
#include "content/worlds/ProceduralTextures.h"
#include "content/worlds/WorldKit.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace content {

using namespace engine;
using namespace content::worlds;

namespace {

const Vector3 kSpot{0, 0, -2.5f};
constexpr float kArcRadius = 3.0f, kTableTop = 0.3f;

} // namespace

StagePlaces buildCharacterStage(Scene& scene, int characterCount) {
    assert(characterCount >= 1 && "the stage needs at least one character");
    characterCount = std::max(characterCount, 1);
    StagePlaces places;
    WorldPlaces look;
    applyLook(scene,
              {.skyTop = {0.08f, 0.08f, 0.16f, 1},
               .skyHorizon = {0.2f, 0.16f, 0.3f, 1},
               .skyGround = {0.05f, 0.05f, 0.08f, 1},
               .fogColor = {0.12f, 0.1f, 0.2f, 1},
               .fogStart = 14,
               .fogEnd = 40,
               .ambient = {0.45f, 0.42f, 0.5f, 1},
               .sunEuler = {35, 20, 0},
               .sunColor = {1.0f, 0.95f, 0.88f, 1},
               .sunIntensity = 0.85f},
              look);

    // The stands: an arc round the spot, 30 degrees apart (closer when there are many).
    const float step =
        characterCount <= 5 ? 30.0f : 150.0f / static_cast<float>(characterCount - 1);
    for (int i = 0; i < characterCount; ++i) {
        const float a =
            (static_cast<float>(i) - static_cast<float>(characterCount - 1) * 0.5f) * step;
        // The spot turns by plain interpolation of its Euler yaw, which reads back in 0..360,
        // so its angles stay clear of the 0/360 seam: the lamp faces the spot's local -z and
        // the yaws run round 180.
        places.spotAngleValues.push_back(180.0f + a);
        places.stands.push_back(kSpot + Vector3{std::sin(a * kDeg2Rad) * kArcRadius, kTableTop,
                                                std::cos(a * kDeg2Rad) * kArcRadius});
    }
    places.standYawDeg = 180;
    places.spotPosition = kSpot;

    // Floor and its collider.
    MeshBuilder stage("Stage");
    SceneObject& floor = scene.create("StageFloor");
    auto& floorRenderer = floor.addComponent<MeshRenderer>(
        primitives::plane({40, 40}, 4),
        litMaterial("StageFloor", textures::concrete(), Color(0.3f, 0.28f, 0.36f, 1), {10, 10}));
    floorRenderer.queue = kGroundQueue;
    // A flat floor under everything shades nothing above it: left out of the shadow map,
    // whose drawing it would otherwise fill from edge to edge.
    floorRenderer.castShadows = false;
    auto& slab = floor.addComponent<BoxCollider>();
    slab.center = {0, -1, 0};
    slab.size = {40, 2, 40};

    // Curved backdrop: inward-facing panels on a circle round the stands, dark at the foot
    // and glowing blue-violet above.
    const Vector3 centre{0, 0, -1};
    constexpr float kBackRadius = 9, kBackHeight = 7;
    constexpr int kPanels = 18;
    for (int k = 0; k < kPanels; ++k) {
        const float a0 = (-80.0f + 160.0f * static_cast<float>(k) / kPanels) * kDeg2Rad;
        const float a1 = (-80.0f + 160.0f * static_cast<float>(k + 1) / kPanels) * kDeg2Rad;
        const Vector3 p0 = centre + Vector3{std::sin(a0), 0, std::cos(a0)} * kBackRadius;
        const Vector3 p1 = centre + Vector3{std::sin(a1), 0, std::cos(a1)} * kBackRadius;
        for (int band = 0; band < 3; ++band) {
            const float y0 = kBackHeight * static_cast<float>(band) / 3,
                        y1 = kBackHeight * static_cast<float>(band + 1) / 3;
            const Color c = Color::lerp({0.16f, 0.12f, 0.28f, 1}, {0.35f, 0.45f, 0.85f, 1},
                                        static_cast<float>(band) / 2.0f);
            // Seen from inside, p0 is on the left.
            stage.quad(p0 + Vector3{0, y0, 0}, p1 + Vector3{0, y0, 0}, p0 + Vector3{0, y1, 0},
                       p1 + Vector3{0, y1, 0}, c);
        }
    }
    // Turntable: a wooden disc on a dark plinth, with a light rim.
    MeshBuilder table("Turntable");
    const Vector3 tableCentre{0, 0, 0.2f};
    stage.cone(tableCentre, 3.0f, 3.0f, 0.12f, 32, Color(0.15f, 0.15f, 0.18f, 1));
    table.cone(tableCentre + Vector3{0, 0.12f, 0}, 2.8f, 2.8f, kTableTop - 0.12f, 32,
               Color::white());
    stage.cone(tableCentre + Vector3{0, kTableTop - 0.08f, 0}, 2.86f, 2.86f, 0.07f, 32,
               Color(1, 0.85f, 0.4f, 1));
    // Truss lamps at the sides, for the show.
    for (float s : {-1.0f, 1.0f}) {
        stage.cone({s * 5.5f, 0, 1}, 0.08f, 0.08f, 4.5f, 6, Color(0.3f, 0.3f, 0.32f, 1));
        stage.box({s * 5.5f, 4.4f, 1}, {0.4f, 0.4f, 0.6f}, Quaternion::euler(30, -s * 30, 0),
                  Color(0.2f, 0.2f, 0.22f, 1));
    }
    addMeshObject(scene, "Stage", stage.finish(), litMaterial("Stage"), false);
    addMeshObject(scene, "Turntable", table.finish(), litMaterial("Turntable", textures::planks()),
                  false);

    // The spot: pivot at its base on the floor; its child "Aim" (turned half round, so the
    // spot's local -z) points at the highlighted stand.
    SceneObject& spotRoot = scene.create("Spot");
    SceneObject& spot = spotRoot.createChild("Aim");
    spot.transform().setLocalEulerAngles({0, 180, 0});
    spotRoot.transform().setPosition(kSpot);
    spotRoot.transform().setEulerAngles(
        {0, places.spotAngleValues[static_cast<std::size_t>(characterCount / 2)], 0});
    {
        // A stage lamp: a round foot, a pole and a yoke holding a silver can that tips up
        // towards the stand, its lens and bezel glowing warm so the lamp reads as lit from
        // every side, and an amber pilot light on its back, the side the camera sees.
        MeshBuilder lamp("SpotLamp");
        const Color foot{0.32f, 0.32f, 0.35f, 1};
        const Color silver{0.68f, 0.66f, 0.63f, 1};
        const Color glow{1, 0.93f, 0.68f, 1};
        lamp.cone({0, 0, 0}, 0.28f, 0.24f, 0.04f, 20, foot);
        lamp.cone({0, 0.04f, 0}, 0.035f, 0.035f, 0.36f, 8, foot);
        lamp.box({0, 0.41f, 0}, {0.46f, 0.03f, 0.06f}, Quaternion::identity(), foot);
        for (float side : {-1.0f, 1.0f})
            lamp.box({side * 0.215f, 0.53f, 0}, {0.03f, 0.24f, 0.06f}, Quaternion::identity(),
                     foot);
        const Quaternion tip = Quaternion::euler(78, 0, 0); // the can's axis: up turned ahead
        const Vector3 centre{0, 0.62f, 0.02f};
        const Vector3 axis = tip * Vector3::up();
        MeshBuilder part("SpotLampPart");
        part.cone({0, 0, 0}, 0.14f, 0.17f, 0.42f, 20, Color::white());
        lamp.add(part.mesh(), Matrix4::trs(centre - axis * 0.21f, tip, Vector3::one()), silver);
        MeshBuilder bezel("SpotLampBezel");
        bezel.cone({0, 0, 0}, 0.19f, 0.19f, 0.03f, 20, Color::white(), 0, true);
        lamp.add(bezel.mesh(), Matrix4::trs(centre + axis * 0.19f, tip, Vector3::one()), glow);
        MeshBuilder lens("SpotLampLens");
        lens.cone({0, 0, 0}, 0.16f, 0.16f, 0.01f, 20, Color::white());
        lamp.add(lens.mesh(), Matrix4::trs(centre + axis * 0.21f, tip, Vector3::one()), glow);
        lamp.box(centre - axis * 0.215f, {0.05f, 0.05f, 0.02f}, tip * Quaternion::euler(-90, 0, 0),
                 Color(1, 0.55f, 0.15f, 1));
        addMeshChild(spot, "SpotLamp", lamp.finish(), litMaterial("SpotLamp"), false);

        // The beam: a translucent cone from the lamp head up to the character's chest.
        MeshBuilder beam("SpotBeam");
        const float length = Vector3::distance({0, 0.66f, 0.25f}, {0, 1.1f, kArcRadius});
        beam.cone({0, 0, 0}, 0.12f, 0.85f, length, 16, Color::white(), 0, true);
        SceneObject& b = addMeshChild(
            spot, "SpotBeam", beam.finish(),
            std::make_shared<Material>("Unlit/Color", Color(1, 0.92f, 0.55f, 0.3f), "SpotBeam"),
            false);
        b.transform().setLocalPosition({0, 0.66f, 0.25f});
        b.transform().setLocalRotation(Quaternion::fromToRotation(
            Vector3::up(), Vector3{0, 1.1f - 0.66f, kArcRadius - 0.25f}.normalized()));
    }

    places.cameraPosition = {0, 1.8f, -6.6f};
    places.cameraEuler = {8, 0, 0};
    return places;
}

} // namespace content
