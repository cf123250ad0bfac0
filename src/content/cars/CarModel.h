// The garage's car models and their build sheets: body shape, wheel placement, paint colour
// and driving character. Everything the factory and the body builder need to know about a
// model comes from its CarDesign.
#pragma once

#include "engine/core/Math.h"

#include <array>
#include <string>
#include <vector>

namespace content {

/// Template order matters: the character picks car i by walking into the car named like
/// template i, so Roadster, Pickup and Rally are 0, 1 and 2. The van only stands in the garage.
enum class CarModel { Roadster = 0, Pickup = 1, Rally = 2, Van = 3 };

inline constexpr std::array<CarModel, 4> kAllCarModels{CarModel::Roadster, CarModel::Pickup,
                                                       CarModel::Rally, CarModel::Van};

/// "Roadster", "Pickup", "Rally", "Van": the root object's name and the template's.
const char* carName(CarModel model);
/// "RoadsterPaint": the name of the body's paint texture (and of its saved PNG).
std::string paintTextureName(CarModel model);
/// "Cars/Roadster": where the template is registered in the resources.
std::string carTemplatePath(CarModel model);
/// "Cars/RoadsterPaint": where the paint texture is registered in the resources.
std::string paintAssetPath(CarModel model);

/// A point of the hull's side outline (z forward, y up) and which body panel the hull
/// surface from here to the next point belongs to.
enum class HullEdge { Back, Trunk, Hidden, Hood, Front, Under, Bed };
struct HullPoint {
    float z, y;
    HullEdge next;
};

/// The greenhouse: a base quad on the hull's belt and a narrower roof quad above it.
struct CabinShape {
    float baseRearZ, baseFrontZ; // along the belt line
    float roofRearZ, roofFrontZ;
    float baseY, roofY;
    float roofHalfWidth; // the base is as wide as the hull
    /// Side windows as (rear, front) fractions of the cabin side's length.
    std::vector<std::array<float, 2>> sideWindows;
    /// The rear face belongs to the back panel (vans) instead of its own rear window panel.
    bool rearFaceIsBack = false;
};

/// An open load bed behind the cab (pickups): floor height, rim height, wall thickness.
struct BedShape {
    bool present = false;
    float rearZ = 0, frontZ = 0;
    float floorY = 0, rimY = 0;
    float wall = 0.06f;
};

struct CarDesign {
    CarModel model;
    // --- body -------------------------------------------------------------------------------
    float width;      // hull width, metres
    float sillY;      // underside of the body
    float bodyPivotY; // where the "Body" object sits above the root (the paint camera's pivot)
    std::vector<HullPoint> hull; // closed outline, starting at the rear bottom, clockwise from +x
    CabinShape cabin;
    BedShape bed;
    /// Door panel lines on the sides (z of each vertical seam) and handle positions.
    std::vector<float> doorSeams;
    std::vector<float> doorHandles;
    engine::Color paint;
    engine::Color stripe; // a = 0: no stripes
    // --- wheels -----------------------------------------------------------------------------
    float wheelRadius;
    float wheelWidth;
    float frontAxleZ, rearAxleZ;
    float trackHalfWidth; // wheel centre x
    float archClearance;  // arch radius beyond the tyre
    engine::Color rim;
    // --- driving ----------------------------------------------------------------------------
    float mass;
    float suspensionDistance;
    float suspensionSpring;
    float suspensionDamper;
    int driveType;      // vehicle::VehicleController::DriveType
    float engineTorque; // N m at the curve's peak
    float maxEngineRPM;
    float finalDrive;
    float brakeTorque; // per wheel
    float maxSteerAngle;
    float sideGrip;    // sideways friction stiffness
    float forwardGrip; // forward friction stiffness
    float steerHelperLinear;
    float steerHelperAngular;
    float tractionHelper;
    float centerOfMassY; // above the ground
    float wheelMass;
};

/// The build sheet of a model.
const CarDesign& carDesign(CarModel model);

} // namespace content
