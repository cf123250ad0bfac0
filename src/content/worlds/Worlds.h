// The game's environments, built in code into a scene: the four drivable maps, the garage
// hall and the character selection stage. Each builder adds the ground, colliders, props,
// sky, fog and sun, and returns the places where the scene assembler puts the game objects.
//
// Every map has a root object "Water" (a drivable water surface with a solid collider), a
// root "Surf" whose first child is the inactive surf course, a boundary the car cannot leave
// through, and a directional light "Sun". The snowy mountains also have a "Snow" particle
// effect.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace content {

/// Places in a map that the scene assembler needs.
struct WorldPlaces {
    /// Where "CarSpawn" goes: on the ground, the car facing +z (the spawn clones with no
    /// rotation).
    engine::Vector3 spawnPosition;
    /// A first view of the spawn for the follow camera before it has a car.
    engine::Vector3 cameraPosition;
    engine::Vector3 cameraEuler;
    /// Centre of the water surface (its top) and its extents on x and z.
    engine::Vector3 waterPosition;
    engine::Vector2 waterSize;
    /// Start of the surf course (on the ground at its entry ramp).
    engine::Vector3 surfStart;
    /// The direction the sunlight travels, and a far point in the sky along the opposite
    /// direction, where a lens flare reads as the sun.
    engine::Vector3 sunDirection;
    engine::Vector3 sunPosition;
    /// Perches for ambient birds (on roofs, rocks or tree tops), in world space.
    std::vector<engine::Vector3> birdPerches;
    /// The glowing heads of the street lamps, in world space (where lens flares go).
    std::vector<engine::Vector3> streetLampHeads;
    /// The lamp post of each head when it can be knocked over (empty when it stands fast),
    /// so a flare on its head falls with it.
    std::vector<engine::Ref<engine::SceneObject>> streetLamps;
};

WorldPlaces buildCityWorld(engine::Scene& scene);
WorldPlaces buildForestWorld(engine::Scene& scene);
WorldPlaces buildDesertWorld(engine::Scene& scene);
WorldPlaces buildSnowyMountainsWorld(engine::Scene& scene);

/// One parking bay of the garage: the car's position on the floor and its heading.
struct ParkingBay {
    std::string car;
    engine::Vector3 position;
    float yawDeg = 0;
};

struct GaragePlaces {
    /// "Roadster", "Pickup", "Rally", "Van", in that order.
    std::array<ParkingBay, 4> bays;
    engine::Vector3 characterStart;
    float characterYawDeg = 0;
    engine::Vector3 cameraPosition;
    engine::Vector3 cameraEuler;
    /// Centre of the empty floor kept free for the paint workshop (the car goes here).
    engine::Vector3 paintWorkshopCentre;
    engine::Vector3 sunDirection;
};

/// A lit garage hall with a walkable floor and walls.
GaragePlaces buildGarageHall(engine::Scene& scene);

struct StagePlaces {
    /// Where each character stands (on the turntable), facing the camera.
    std::vector<engine::Vector3> stands;
    float standYawDeg = 180;
    /// For each stand, the world yaw of "Spot" that points it there: values round 180, clear
    /// of the 0/360 seam, since the spot turns by plain interpolation of its Euler yaw.
    std::vector<float> spotAngleValues;
    engine::Vector3 cameraPosition;
    engine::Vector3 cameraEuler;
    engine::Vector3 spotPosition;
};

/// The character selection stage for `characterCount` characters (at least 1).
StagePlaces buildCharacterStage(engine::Scene& scene, int characterCount = 3);

} // namespace content
