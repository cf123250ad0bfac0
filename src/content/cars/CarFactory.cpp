#include "content/cars/CarFactory.h"

#include "content/cars/CarBody.h"
#include "content/cars/CarPaint.h"
#include "content/cars/CarParts.h"
#include "content/cars/DriverFigure.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleWheel.h"

#include <array>
#include <cmath>

namespace content {

using namespace engine;

namespace {

constexpr float kGravity = 9.81f;

/// Meshes and materials every car of one model shares, kept in the runtime's resources.
struct CarKit {
    CarBody body;
    MeshPtr wheelLeft, wheelRight, trim, lamps, windows, steering;
    TexturePtr paint;
    MaterialPtr paintMaterial, glass, plain, lamp;
};

std::string kitPath(CarModel model) {
    return std::string("Cars/") + carName(model) + "Parts";
}

CarKit& kitFor(Runtime& rt, CarModel model) {
    Resources& res = rt.resources();
    if (auto kit = res.load<CarKit>(kitPath(model)))
        return *kit;
    const CarDesign& design = carDesign(model);
    auto kit = std::make_shared<CarKit>();
    kit->body = buildCarBody(design);
    kit->wheelLeft = makeWheelMesh(design.wheelRadius, design.wheelWidth, design.rim, -1);
    kit->wheelRight = makeWheelMesh(design.wheelRadius, design.wheelWidth, design.rim, 1);
    kit->trim = makeTrimMesh(design, kit->body);
    kit->lamps = makeLampMesh(design, kit->body);
    kit->windows = makeWindowMesh(kit->body);
    kit->steering = makeSteeringWheelMesh(0.17f);
    kit->paint = makePaintTexture(design, kit->body);
    kit->paintMaterial =
        std::make_shared<Material>("Standard", Color::white(), paintTextureName(model));
    kit->paintMaterial->setMainTexture(kit->paint);
    kit->glass = std::make_shared<Material>("Standard", Color(0.13f, 0.16f, 0.21f), "CarGlass");
    kit->plain = std::make_shared<Material>("Standard", Color::white(), "CarTrim");
    kit->lamp = std::make_shared<Material>("Unlit/Color", Color::white(), "CarLamp");
    res.add<CarKit>(kitPath(model), kit);
    res.add<Texture>(paintAssetPath(model), kit->paint);
    return *kit;
}

SceneObject& meshChild(SceneObject& parent, const std::string& name, MeshPtr mesh,
                       MaterialPtr material, Vector3 localPosition = {}) {
    SceneObject& o = parent.createChild(name);
    o.transform().setLocalPosition(localPosition);
    o.addComponent<MeshRenderer>(std::move(mesh), std::move(material));
    return o;
}

// The four wheels in the order the water test reads them: back left, front left, front
// right, back right.
struct WheelSlot {
    const char* name;
    float side; // -1 left, +1 right
    bool front;
};
constexpr std::array<WheelSlot, 4> kWheelSlots{{{"Wheel_BL", -1, false},
                                                {"Wheel_FL", -1, true},
                                                {"Wheel_FR", 1, true},
                                                {"Wheel_BR", 1, false}}};

/// How far one wheel's spring is squeezed by the car's weight at rest.
float restCompression(const CarDesign& s, bool front) {
    const float span = s.frontAxleZ - s.rearAxleZ;
    const float frontShare = -s.rearAxleZ / span; // centre of mass at z = 0
    const float share = front ? frontShare : 1 - frontShare;
    return s.mass * kGravity * share * 0.5f / s.suspensionSpring;
}

/// Everything a parked car and a template share: body, glass, trim, lamps, wheel models and
/// the driver's anchor points.
void buildCommon(SceneObject& root, const CarDesign& s, CarKit& kit) {
    const CarBody& body = kit.body;
    const Vector3 pivot{0, s.bodyPivotY, 0};

    SceneObject& bodyObj = meshChild(root, "Body", body.mesh, kit.paintMaterial, pivot);
    bodyObj.addComponent<MeshCollider>().sharedMesh = body.mesh;
    // The trigger skirt: a flat box round the car below its sills. The walking character
    // steps into it before it reaches the body, and the painter's rays, which come from
    // above the sills, meet the body's mesh before they could meet the skirt.
    auto& skirt = bodyObj.addComponent<BoxCollider>();
    skirt.isTrigger = true;
    const float low = 0.04f, high = s.sillY - 0.01f;
    const float length = body.layout.frontZ - body.layout.rearZ;
    skirt.center =
        Vector3{0, 0.5f * (low + high), 0.5f * (body.layout.frontZ + body.layout.rearZ)} - pivot;
    skirt.size = {s.width + 1.2f, high - low, length + 1.2f};

    // At the quality without a shadow map, a soft patch under the car grounds it.
    auto& blob = root.addComponent<BlobShadow>();
    blob.size = {s.width * 1.7f, length * 1.35f}; // its soft rim shows round the body
    blob.opacity = 0.8f;
    blob.center = {0, 0.04f, 0.5f * (body.layout.frontZ + body.layout.rearZ)};

    meshChild(root, "Windows", kit.windows, kit.glass);
    meshChild(root, "Trim", kit.trim, kit.plain);
    meshChild(root, "Lamps", kit.lamps, kit.lamp);

    SceneObject& models = root.createChild("Wheel Models");
    for (const WheelSlot& w : kWheelSlots) {
        const float z = w.front ? s.frontAxleZ : s.rearAxleZ;
        meshChild(models, w.name, w.side < 0 ? kit.wheelLeft : kit.wheelRight, kit.plain,
                  {w.side * s.trackHalfWidth, s.wheelRadius, z});
    }

    // Driver's anchors: left-hand drive, the wheel ahead of the seat, leaning towards the
    // windscreen.
    const float seatX = -s.width * 0.21f;
    const float seatZ = s.cabin.baseFrontZ - 1.0f;
    const float hipY = std::max(s.sillY + 0.12f, s.cabin.baseY - 0.42f);
    SceneObject& wheel = meshChild(root, "SteeringWheel", kit.steering, kit.plain,
                                   {seatX, s.cabin.baseY + 0.03f, s.cabin.baseFrontZ - 0.55f});
    wheel.transform().setLocalRotation(Quaternion::euler(25, 0, 0));
    wheel.createChild("LeftHandGrip").transform().setLocalPosition({-0.17f, 0, 0});
    wheel.createChild("RightHandGrip").transform().setLocalPosition({0.17f, 0, 0});
    root.createChild("DriverSeat").transform().setLocalPosition({seatX, hipY, seatZ});
    root.createChild("PassengerSeat").transform().setLocalPosition({-seatX, hipY, seatZ});
    root.createChild("Pedals").transform().setLocalPosition(
        {seatX, std::max(s.sillY + 0.05f, hipY - 0.25f), s.cabin.baseFrontZ - 0.05f});
}

/// The driving parts: rigid body, controller and the four wheels posing their models.
void buildDrivable(SceneObject& root, const CarDesign& s) {
    auto& rb = root.addComponent<Rigidbody>();
    rb.mass = s.mass;
    rb.drag = 0.02f;
    rb.angularDrag = 0.1f;
    rb.centerOfMass = {0, s.centerOfMassY, 0};
    rb.continuousCollision = true; // no speed it reaches takes it into a wall

    auto& vc = root.addComponent<vehicle::VehicleController>();
    vc.driveType = s.driveType;
    vc.maxEngineTorque = s.engineTorque;
    vc.maxEngineRPM = s.maxEngineRPM;
    vc.shiftUpRPM = s.maxEngineRPM * 0.88f;
    vc.shiftDownRPM = s.maxEngineRPM * 0.38f;
    vc.finalDrive = s.finalDrive;
    vc.brakeTorque = s.brakeTorque;
    vc.maxSteerAngle = s.maxSteerAngle;
    vc.steerHelperLinear = s.steerHelperLinear;
    vc.steerHelperAngular = s.steerHelperAngular;
    vc.tractionHelper = s.tractionHelper;

    Transform& models = *root.transform().find("Wheel Models");
    SceneObject& colliders = root.createChild("Wheel Colliders");
    for (const WheelSlot& slot : kWheelSlots) {
        const float z = slot.front ? s.frontAxleZ : s.rearAxleZ;
        // The mount sits so that the car's weight squeezes the spring until the tyre
        // touches y = 0.
        const float mountY = s.wheelRadius + s.suspensionDistance - restCompression(s, slot.front);
        SceneObject& o = colliders.createChild(slot.name);
        o.transform().setLocalPosition({slot.side * s.trackHalfWidth, mountY, z});
        auto& w = o.addComponent<vehicle::VehicleWheel>();
        w.mass = s.wheelMass;
        w.radius = s.wheelRadius;
        w.suspensionDistance = s.suspensionDistance;
        w.suspensionSpring = s.suspensionSpring;
        w.suspensionDamper = s.suspensionDamper;
        w.forwardFriction.stiffness = s.forwardGrip;
        w.sidewaysFriction.stiffness = s.sideGrip;
        w.skidWidth = s.wheelWidth;
        w.wheelModel.reset(&models.find(slot.name)->sceneObject());
    }
}

} // namespace

TexturePtr carPaintTexture(Runtime& rt, CarModel model) {
    return kitFor(rt, model).paint;
}

SceneObject& makeCarTemplate(Runtime& rt, CarModel model) {
    if (SceneObject* existing = rt.resources().loadTemplate(carTemplatePath(model)))
        return *existing;
    const CarDesign& design = carDesign(model);
    CarKit& kit = kitFor(rt, model);
    SceneObject& root = rt.createTemplate(carName(model));
    root.setTag(kPlayerCarTag);
    buildCommon(root, design, kit);
    buildDrivable(root, design);
    addDriverFigures(root);
    rt.resources().addTemplate(carTemplatePath(model), root);
    return root;
}

std::vector<SceneObject*> makeCarTemplates(Runtime& rt) {
    std::vector<SceneObject*> out;
    for (CarModel m : kAllCarModels)
        out.push_back(&makeCarTemplate(rt, m));
    return out;
}

SceneObject& makeParkedCar(Scene& scene, CarModel model, Vector3 position, float yawDeg) {
    Runtime& rt = scene.runtime();
    Runtime::ActivationBatch batch(rt);
    const CarDesign& design = carDesign(model);
    SceneObject& root = scene.create(carName(model));
    root.transform().setPositionAndRotation(position, Quaternion::euler(0, yawDeg, 0));
    buildCommon(root, design, kitFor(rt, model));
    return root;
}

} // namespace content
