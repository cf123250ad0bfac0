/*
 * Maps a car model to its name, its resource paths and its build sheet. Both paths and the texture
 * name are built from the one string carName returns, so renaming a model there moves its template
 * and its paint together. The build sheets come from four local functions, one per model, each
 * filling a CarDesign in metres with the ground at y = 0 and z forward. They run once, on the
 * first call of carDesign, which then hands out references into one shared constant table.
 */
#include "content/cars/CarModel.h"

#include <cassert>

namespace content {

using engine::Color;
using E = HullEdge;

// The switch has no default, so a compiler can warn when an enumerator is added without a name.
const char* carName(CarModel model) {
    switch (model) {
    case CarModel::Roadster:
        return "Roadster";
    case CarModel::Pickup:
        return "Pickup";
    case CarModel::Rally:
        return "Rally";
    case CarModel::Van:
        return "Van";
    }
    // Reached only by a value outside the four enumerators.
    return "Car";
}

std::string paintTextureName(CarModel model) {
    // One operand must be a std::string, because two C strings cannot be joined with +.
    return std::string(carName(model)) + "Paint";
}

std::string carTemplatePath(CarModel model) {
    return std::string("Cars/") + carName(model);
}

std::string paintAssetPath(CarModel model) {
    return "Cars/" + paintTextureName(model);
}

namespace {

// Hull outlines run clockwise seen from the right (+x): rear bottom, up the back, forward
// along the top, down the nose, and back along the bottom; the wheel arches are cut into the
// last (Under) edge by the body builder. The Hidden stretch is covered by the cabin.

CarDesign roadster() {
    // The empty braces zero what is not set below; bed.present stays false, so this car has no
    // load bed.
    CarDesign s{};
    s.model = CarModel::Roadster;
    s.width = 1.76f;
    s.sillY = 0.24f;
    s.bodyPivotY = 0.7f;
    // Each point's tag names the edge that starts there, and the last point's edge closes the
    // outline back to the first. The Hidden edge, z -1.25 to 0.20 at y 0.80, repeats the cabin's
    // base below, so move both together or the cabin no longer covers the gap.
    s.hull = {{-1.95f, 0.24f, E::Back},  {-2.05f, 0.36f, E::Back},   {-2.05f, 0.68f, E::Trunk},
              {-1.85f, 0.77f, E::Trunk}, {-1.25f, 0.80f, E::Hidden}, {0.20f, 0.80f, E::Hood},
              {1.60f, 0.70f, E::Hood},   {1.92f, 0.64f, E::Front},   {2.05f, 0.56f, E::Front},
              {2.05f, 0.36f, E::Front},  {1.95f, 0.24f, E::Under}};
    // Values go by position in CabinShape's order: base z rear and front, roof z rear and front,
    // base y and roof y, roof half width, windows, rear face flag. Swapping two floats still
    // compiles.
    s.cabin = {-1.25f, 0.20f, -0.95f, -0.30f, 0.80f, 1.20f, 0.62f, {{0.07f, 0.93f}}, false};
    // The two seams bound one door 1.20 m long, and the handle at -0.86 sits 0.12 m ahead of its
    // rear seam.
    s.doorSeams = {0.22f, -0.98f};
    s.doorHandles = {-0.86f};
    s.paint = Color(0.78f, 0.07f, 0.08f);
    s.stripe = Color(0, 0, 0, 0);
    s.wheelRadius = 0.30f;
    s.wheelWidth = 0.22f;
    s.frontAxleZ = 1.30f;
    s.rearAxleZ = -1.22f;
    // Half the wheel width added to this gives the tyre's outer face: 0.76 + 0.11 = 0.87, just
    // inside the hull's half width of 0.88. Check that sum when changing width, wheelWidth or this
    // value.
    s.trackHalfWidth = 0.76f;
    // Gives an arch radius of 0.30 + 0.045 = 0.345.
    s.archClearance = 0.045f;
    s.rim = Color(0.82f, 0.83f, 0.86f);
    s.mass = 1150;
    s.suspensionDistance = 0.16f;
    s.suspensionSpring = 38000;
    s.suspensionDamper = 4200;
    s.driveType = 1;
    s.engineTorque = 380;
    s.maxEngineRPM = 7200;
    s.finalDrive = 3.6f;
    s.brakeTorque = 1150;
    s.maxSteerAngle = 32;
    s.sideGrip = 1.15f;
    s.forwardGrip = 1.1f;
    s.steerHelperLinear = 0.9f;
    s.steerHelperAngular = 0.7f;
    s.tractionHelper = 1.0f;
    s.centerOfMassY = 0.42f;
    s.wheelMass = 20;
    return s;
}

CarDesign pickup() {
    CarDesign s{};
    s.model = CarModel::Pickup;
    s.width = 1.92f;
    s.sillY = 0.48f;
    s.bodyPivotY = 1.0f;
    s.hull = {{-2.42f, 0.48f, E::Back},   {-2.50f, 0.58f, E::Back}, {-2.50f, 1.15f, E::Bed},
              {-0.65f, 1.15f, E::Hidden}, {0.95f, 1.15f, E::Hood},  {2.28f, 1.07f, E::Front},
              {2.50f, 0.98f, E::Front},   {2.50f, 0.60f, E::Front}, {2.42f, 0.48f, E::Under}};
    s.cabin = {-0.65f, 0.95f, -0.61f, 0.32f, 1.15f, 1.86f, 0.84f, {{0.06f, 0.46f}, {0.53f, 0.93f}},
               false};
    // The bed's z range and rim height repeat the hull's Bed edge, -2.50 to -0.65 at y 1.15, and
    // its front end is the cabin's rear base. With the floor at 0.92 the bed is 0.23 m deep.
    s.bed = {true, -2.50f, -0.65f, 0.92f, 1.15f, 0.06f};
    s.doorSeams = {0.97f, 0.16f, -0.63f};
    s.doorHandles = {0.04f, -0.52f};
    s.paint = Color(0.16f, 0.40f, 0.22f);
    s.stripe = Color(0, 0, 0, 0);
    s.wheelRadius = 0.40f;
    s.wheelWidth = 0.27f;
    s.frontAxleZ = 1.62f;
    s.rearAxleZ = -1.50f;
    s.trackHalfWidth = 0.81f;
    s.archClearance = 0.06f;
    s.rim = Color(0.55f, 0.56f, 0.58f);
    s.mass = 1600;
    s.suspensionDistance = 0.26f;
    s.suspensionSpring = 46000;
    s.suspensionDamper = 5200;
    s.driveType = 2;
    s.engineTorque = 420;
    s.maxEngineRPM = 5600;
    s.finalDrive = 3.9f;
    s.brakeTorque = 1400;
    s.maxSteerAngle = 30;
    s.sideGrip = 0.9f;
    s.forwardGrip = 1.0f;
    s.steerHelperLinear = 1.0f;
    s.steerHelperAngular = 0.8f;
    s.tractionHelper = 1.0f;
    s.centerOfMassY = 0.62f;
    s.wheelMass = 32;
    return s;
}

CarDesign rally() {
    CarDesign s{};
    s.model = CarModel::Rally;
    s.width = 1.76f;
    s.sillY = 0.30f;
    s.bodyPivotY = 0.75f;
    s.hull = {{-1.85f, 0.30f, E::Back},   {-1.95f, 0.42f, E::Back}, {-1.95f, 0.88f, E::Trunk},
              {-1.88f, 0.92f, E::Hidden}, {0.55f, 0.92f, E::Hood},  {1.72f, 0.80f, E::Front},
              {1.95f, 0.70f, E::Front},   {1.95f, 0.42f, E::Front}, {1.85f, 0.30f, E::Under}};
    s.cabin = {-1.88f, 0.55f, -1.58f, -0.25f, 0.92f, 1.42f, 0.64f, {{0.06f, 0.47f}, {0.53f, 0.92f}},
               false};
    // Three seams make two doors that share the middle seam; each handle lies 0.13 to 0.14 m ahead
    // of its own door's rear seam.
    s.doorSeams = {0.57f, -0.35f, -1.2f};
    s.doorHandles = {-0.22f, -1.06f};
    s.paint = Color(0.10f, 0.33f, 0.78f);
    s.stripe = Color(0.95f, 0.95f, 0.95f, 1);
    s.wheelRadius = 0.32f;
    s.wheelWidth = 0.23f;
    s.frontAxleZ = 1.25f;
    s.rearAxleZ = -1.22f;
    s.trackHalfWidth = 0.76f;
    s.archClearance = 0.05f;
    s.rim = Color(0.95f, 0.95f, 0.95f);
    s.mass = 1250;
    s.suspensionDistance = 0.22f;
    s.suspensionSpring = 40000;
    s.suspensionDamper = 4400;
    s.driveType = 2;
    s.engineTorque = 340;
    s.maxEngineRPM = 7500;
    s.finalDrive = 4.1f;
    s.brakeTorque = 1200;
    s.maxSteerAngle = 35;
    s.sideGrip = 1.45f;
    s.forwardGrip = 1.3f;
    s.steerHelperLinear = 1.0f;
    s.steerHelperAngular = 0.9f;
    s.tractionHelper = 0.95f;
    s.centerOfMassY = 0.35f; // sits low: with its grip, any higher and a flick at speed rolls it
    s.wheelMass = 22;
    return s;
}

CarDesign van() {
    CarDesign s{};
    s.model = CarModel::Van;
    s.width = 1.96f;
    s.sillY = 0.38f;
    s.bodyPivotY = 1.1f;
    s.hull = {{-2.40f, 0.38f, E::Back}, {-2.45f, 0.46f, E::Back}, {-2.45f, 1.05f, E::Hidden},
              {1.62f, 1.05f, E::Hood},  {2.28f, 0.96f, E::Front}, {2.45f, 0.85f, E::Front},
              {2.45f, 0.48f, E::Front}, {2.40f, 0.38f, E::Under}};
    // The cabin starts at the tail, z -2.45, which is why the hull has no Trunk edge and why the
    // last flag is true: the rear face carries on the back panel.
    s.cabin = {-2.45f, 1.62f, -2.40f, 0.95f,
               1.05f,  2.22f, 0.90f,  {{0.03f, 0.33f}, {0.37f, 0.69f}, {0.79f, 0.965f}},
               true};
    s.doorSeams = {1.60f, 0.70f, -0.92f};
    s.doorHandles = {0.80f, -0.82f};
    s.paint = Color(0.90f, 0.89f, 0.84f);
    s.stripe = Color(0, 0, 0, 0);
    s.wheelRadius = 0.36f;
    s.wheelWidth = 0.24f;
    s.frontAxleZ = 1.55f;
    s.rearAxleZ = -1.52f;
    s.trackHalfWidth = 0.84f;
    s.archClearance = 0.05f;
    s.rim = Color(0.35f, 0.36f, 0.38f);
    s.mass = 1500;
    s.suspensionDistance = 0.24f;
    s.suspensionSpring = 43000;
    s.suspensionDamper = 5000;
    s.driveType = 0;
    s.engineTorque = 250;
    s.maxEngineRPM = 5400;
    s.finalDrive = 4.2f;
    s.brakeTorque = 1250;
    s.maxSteerAngle = 30;
    s.sideGrip = 0.95f;
    s.forwardGrip = 1.0f;
    s.steerHelperLinear = 1.0f;
    s.steerHelperAngular = 0.8f;
    s.tractionHelper = 1.0f;
    s.centerOfMassY = 0.62f;
    s.wheelMass = 26;
    return s;
}

} // namespace

const CarDesign& carDesign(CarModel model) {
    // The order must follow the enum's numbers, since the value itself is the index: Pickup = 1
    // picks the second entry. Being a local static, the table is built on first use and lives
    // until the program ends, so returned references stay valid.
    static const std::array<CarDesign, 4> designs{roadster(), pickup(), rally(), van()};
    const auto i = static_cast<std::size_t>(model);
    // A negative value turns into a huge unsigned index, so this one comparison covers both ends.
    // It is checked only where asserts are enabled; callers must pass one of the enumerators.
    assert(i < designs.size() && "carDesign: unknown car model");
    return designs[i];
}

} // namespace content
