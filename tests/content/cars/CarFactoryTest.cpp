// The car factory as the game uses it: templates the map spawn point clones and drives, the
// painter's rays on a cloned body, and the garage's parked cars the character walks into.
#include "content/cars/CarFactory.h"
#include "content/cars/CarBody.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleMover.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleSettings.h"
#include "vehicle/VehicleWheel.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace content;
using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60;
const char* const kWheelPaths[] = {"Wheel Colliders/Wheel_BL", "Wheel Colliders/Wheel_FL",
                                   "Wheel Colliders/Wheel_FR", "Wheel Colliders/Wheel_BR"};

class EveryCar : public ::testing::TestWithParam<CarModel> {
protected:
    Runtime rt;
};

std::string modelName(const ::testing::TestParamInfo<CarModel>& info) {
    return carName(info.param);
}

const UvIsland* islandNamed(const std::vector<UvIsland>& islands, const std::string& name) {
    for (const UvIsland& i : islands)
        if (i.name == name)
            return &i;
    return nullptr;
}

void addGround(Runtime& rt) {
    SceneObject& ground = rt.createObject("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().size = {60, 1, 60};
}

} // namespace

TEST_P(EveryCar, TemplateHasTheDrivingAndPaintingParts) {
    const CarModel model = GetParam();
    SceneObject& car = makeCarTemplate(rt, model);
    EXPECT_EQ(&makeCarTemplate(rt, model), &car) << "one template per model";
    EXPECT_EQ(rt.resources().loadTemplate(carTemplatePath(model)), &car);
    EXPECT_TRUE(car.isTemplate());
    EXPECT_EQ(car.name(), carName(model));
    EXPECT_EQ(car.tag(), "PlayerCar");

    auto* rb = car.getComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_GE(rb->mass, 1000.0f);
    EXPECT_LE(rb->mass, 1600.0f);
    EXPECT_NE(car.getComponent<vehicle::VehicleController>(), nullptr);

    for (const char* path : kWheelPaths) {
        Transform* t = car.transform().find(path);
        ASSERT_NE(t, nullptr) << path;
        auto* wheel = t->sceneObject().getComponent<vehicle::VehicleWheel>();
        ASSERT_NE(wheel, nullptr) << path;
        // Each wheel poses its own visual model, named like the wheel (the water pose
        // tells left from right by that name).
        SceneObject* modelObj = wheel->wheelModel.get();
        ASSERT_NE(modelObj, nullptr) << path;
        EXPECT_EQ(modelObj->name(), t->sceneObject().name());
        EXPECT_EQ(modelObj->parent()->name(), "Wheel Models");
        EXPECT_NE(modelObj->getComponent<MeshRenderer>(), nullptr);
    }

    Transform* bodyT = car.transform().find("Body");
    ASSERT_NE(bodyT, nullptr);
    SceneObject& body = bodyT->sceneObject();
    auto* renderer = body.getComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->sharedMaterial(), nullptr);
    EXPECT_EQ(renderer->sharedMaterial()->shader(), "Standard");
    const TexturePtr& tex = renderer->sharedMaterial()->mainTexture();
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->name(), std::string(carName(model)) + "Paint");
    EXPECT_EQ(rt.resources().load<Texture>(paintAssetPath(model)), tex);
    auto* meshCollider = body.getComponent<MeshCollider>();
    ASSERT_NE(meshCollider, nullptr);
    EXPECT_FALSE(meshCollider->isTrigger);
    EXPECT_EQ(meshCollider->sharedMesh, renderer->mesh);
    auto* skirt = body.getComponent<BoxCollider>();
    ASSERT_NE(skirt, nullptr);
    EXPECT_TRUE(skirt->isTrigger);

    for (const char* anchor : {"SteeringWheel", "SteeringWheel/LeftHandGrip",
                               "SteeringWheel/RightHandGrip", "DriverSeat", "Pedals"})
        EXPECT_NE(car.transform().find(anchor), nullptr) << anchor;
}

// What the painter does on a cloned car: rays from outside meet the Body's mesh collider (not
// the trigger skirt, triggers included in the cast) at a texture coordinate inside the panel
// that was aimed at.
TEST_P(EveryCar, RaysOnAClonedBodyLandInTheAimedPanel) {
    const CarModel model = GetParam();
    const CarDesign& s = carDesign(model);
    const CarBody body = buildCarBody(s);
    const BodyLayout& l = body.layout;
    PhysicsWorld& world = rt.service<PhysicsWorld>();
    SceneObject& car = rt.instantiate(makeCarTemplate(rt, model), {10, 0, 5}, Quaternion{});
    rt.step(kDt);
    const Vector3 at = car.transform().position();

    const float doorZ = 0.5f * (s.cabin.baseRearZ + s.cabin.baseFrontZ);
    const float doorY = 0.5f * (s.sillY + s.cabin.baseY);
    const float hoodZ = 0.5f * (s.cabin.baseFrontZ + l.noseTopZ);
    struct Aim {
        const char* panel;
        Vector3 from, direction;
    } aims[] = {
        {"Roof", {0.2f, 6, 0.5f * (s.cabin.roofRearZ + s.cabin.roofFrontZ)}, {0, -1, 0}},
        {"Hood", {-0.3f, 6, hoodZ}, {0, -1, 0}},
        {"RightSide", {6, doorY, doorZ}, {-1, 0, 0}},
        {"LeftSide", {-6, doorY, doorZ}, {1, 0, 0}},
        {"Front", {0.3f, 0.5f * (l.frontFaceLow + l.frontFaceHigh), 8}, {0, 0, -1}},
        {"Back", {-0.3f, 0.5f * (l.backFaceLow + l.backFaceHigh), -8}, {0, 0, 1}},
        {"Windshield", {0, s.cabin.roofY + 3, s.cabin.baseFrontZ + 3}, Vector3{0, -1, -1.2f}},
    };
    const auto islands = bodyUvIslands(model);
    for (const Aim& aim : aims) {
        SCOPED_TRACE(aim.panel);
        // The windscreen ray aims at the middle of the glass.
        Vector3 dir = aim.direction;
        Vector3 from = aim.from;
        if (std::string(aim.panel) == "Windshield") {
            const Vector3 mid{0, 0.5f * (s.cabin.baseY + s.cabin.roofY),
                              0.5f * (s.cabin.baseFrontZ + s.cabin.roofFrontZ)};
            dir = mid - from;
        }
        RaycastHit hit;
        ASSERT_TRUE(world.raycast(at + from, dir, hit, 50));
        ASSERT_NE(hit.collider, nullptr);
        EXPECT_NE(dynamic_cast<MeshCollider*>(hit.collider), nullptr);
        EXPECT_EQ(hit.collider->sceneObject().name(), "Body");
        EXPECT_EQ(&hit.collider->root(), &car);
        const UvIsland* island = islandNamed(islands, aim.panel);
        ASSERT_NE(island, nullptr);
        EXPECT_TRUE(island->contains(hit.textureCoord))
            << "uv " << hit.textureCoord.x << ", " << hit.textureCoord.y;
    }
}

TEST_P(EveryCar, DroppedCloneSettlesOnItsFourWheels) {
    const CarModel model = GetParam();
    const CarDesign& s = carDesign(model);
    addGround(rt);
    SceneObject& car = rt.instantiate(makeCarTemplate(rt, model), {0, 0.3f, 0}, Quaternion{});
    for (int i = 0; i < 120; ++i) // two seconds
        rt.step(kDt);
    for (const char* path : kWheelPaths) {
        SCOPED_TRACE(path);
        auto* w = car.transform().find(path)->sceneObject().getComponent<vehicle::VehicleWheel>();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isGrounded());
        // The tyre stands on the ground: the posed model's centre is one radius up.
        EXPECT_NEAR(w->wheelModel.get()->transform().position().y, s.wheelRadius, 0.04f);
    }
    EXPECT_NEAR(car.transform().position().y, 0.0f, 0.04f) << "rests at its design height";
    EXPECT_GT(car.transform().up().y, 0.998f);
    EXPECT_LT(car.getComponent<Rigidbody>()->velocity().magnitude(), 0.1f);
}

namespace {

enum class Manoeuvre { HeldLock, Flicks, QuickFlicks, HandbrakeTurn };
constexpr Manoeuvre kManoeuvres[] = {Manoeuvre::HeldLock, Manoeuvre::Flicks, Manoeuvre::QuickFlicks,
                                     Manoeuvre::HandbrakeTurn};

struct Lean {
    float maxRoll = 0; // degrees
    float minUp = 1;   // the lowest the car's up came
};

/// Full gas on a wide flat plain for `gasSeconds`, then six seconds of the manoeuvre on the
/// steering buttons with the gas held. `raise` lifts the centre of mass (metres).
Lean hardTurn(CarModel model, float gasSeconds, Manoeuvre m, float antiRoll, float raise = 0) {
    Runtime rt;
    vehicle::VehicleSettings::reset();
    SceneObject& ground = rt.createObject("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().size = {4000, 1, 4000};
    SceneObject& car = rt.instantiate(makeCarTemplate(rt, model), {0, 0.3f, 0}, Quaternion{});
    car.getComponent<vehicle::VehicleController>()->antiRoll = antiRoll;
    car.getComponent<Rigidbody>()->centerOfMass.y += raise;
    Input& in = rt.service<Input>();
    for (int i = 0; i < 60; ++i)
        rt.step(kDt);
    in.setButtonHeld("Gas", true);
    for (int i = 0; i < static_cast<int>(gasSeconds * 60); ++i)
        rt.step(kDt);
    Lean lean;
    for (int i = 0; i < 360; ++i) {
        bool left = (m == Manoeuvre::Flicks && (i / 45) % 2 == 1) ||    // every 0.75 s
                    (m == Manoeuvre::QuickFlicks && (i / 25) % 2 == 1); // every 0.42 s
        in.setButtonHeld("SteerLeft", left);
        in.setButtonHeld("SteerRight", !left);
        in.setButtonHeld("Handbrake", m == Manoeuvre::HandbrakeTurn && i < 60);
        rt.step(kDt);
        const Transform& t = car.transform();
        lean.maxRoll = std::max(lean.maxRoll, std::fabs(std::asin(t.right().y)) * kRad2Deg);
        lean.minUp = std::min(lean.minUp, t.up().y);
    }
    return lean;
}

} // namespace

// Every car stays on its wheels through the hardest turns the buttons give, at 4 and 10
// seconds of full gas (near top speed), leaning no more than a few degrees. The manoeuvres
// are hard enough to matter: the rally car with its centre of mass 10 cm higher and no
// anti-roll bars goes over in one of them.
TEST_P(EveryCar, HardTurnsOnFlatGroundLeanButNeverRollOver) {
    const float bars =
        makeCarTemplate(rt, GetParam()).getComponent<vehicle::VehicleController>()->antiRoll;
    for (float gas : {4.0f, 10.0f})
        for (Manoeuvre m : kManoeuvres) {
            SCOPED_TRACE(::testing::Message() << gas << " s of gas, manoeuvre " << int(m));
            Lean lean = hardTurn(GetParam(), gas, m, bars);
            EXPECT_LT(lean.maxRoll, 15.0f);
            EXPECT_GT(lean.minUp, 0.95f);
        }
    if (GetParam() == CarModel::Rally) {
        float worst = 1;
        for (float gas : {4.0f, 10.0f})
            for (Manoeuvre m : kManoeuvres)
                worst = std::min(worst, hardTurn(GetParam(), gas, m, 0, 0.1f).minUp);
        EXPECT_LT(worst, 0.0f) << "set up high and without bars it ends on its side or roof";
    }
}

INSTANTIATE_TEST_SUITE_P(Cars, EveryCar, ::testing::ValuesIn(kAllCarModels), modelName);

TEST(CarCharacters, EachModelDrivesAsItsRoleSays) {
    auto powerToWeight = [](const CarDesign& s) { return s.engineTorque / s.mass; };
    // Each role's car against every other model (never against itself), strictly.
    for (CarModel other : kAllCarModels) {
        const CarDesign& s = carDesign(other);
        SCOPED_TRACE(carName(other));
        if (other != CarModel::Roadster) {
            EXPECT_GT(powerToWeight(carDesign(CarModel::Roadster)), powerToWeight(s))
                << "roadster is the fastest";
        }
        if (other != CarModel::Pickup) {
            EXPECT_GT(carDesign(CarModel::Pickup).mass, s.mass) << "pickup is the heaviest";
        }
        if (other != CarModel::Rally) {
            EXPECT_GT(carDesign(CarModel::Rally).sideGrip, s.sideGrip) << "rally grips best";
        }
        if (other != CarModel::Van) {
            EXPECT_LT(powerToWeight(carDesign(CarModel::Van)), powerToWeight(s))
                << "van is the slowest";
        }
        EXPECT_GT(s.mass, 0);
    }
}

namespace {

struct TriggerLog : Component {
    VQ_COMPONENT(TriggerLog)
    std::vector<std::pair<std::string, std::string>> entered; // collider object, its root
    int exits = 0;
    void onTriggerEnter(Collider& other) override {
        entered.emplace_back(other.sceneObject().name(), other.root().name());
    }
    void onTriggerExit(Collider&) override { ++exits; }
};

} // namespace

// The garage: a character walking up to a parked car steps into a trigger on the "Body"
// object, under a root named like the template, before the body itself stops it; walking
// away leaves it again.
TEST(ParkedCar, WalkingUpToItEntersTheBodyTrigger) {
    Runtime rt;
    SceneObject& van = makeParkedCar(rt.activeScene(), CarModel::Van, {0, 0, 0}, 90);
    EXPECT_EQ(van.name(), "Van");
    EXPECT_EQ(van.parent(), nullptr);
    EXPECT_EQ(van.getComponentInChildren<Rigidbody>(), nullptr);
    ASSERT_NE(van.transform().find("Body"), nullptr);
    EXPECT_NE(van.transform().find("Body")->sceneObject().getComponent<MeshCollider>(), nullptr);
    EXPECT_EQ(carPaintTexture(rt, CarModel::Van)->name(), "VanPaint");

    SceneObject& walker = rt.createObject("Walker");
    CapsuleMover* mover;
    TriggerLog* log;
    {
        Runtime::ActivationBatch batch(rt);
        mover = &walker.addComponent<CapsuleMover>();
        mover->radius = 0.35f;
        mover->height = 1.8f;
        mover->center = {0, 0.9f, 0};
        log = &walker.addComponent<TriggerLog>();
    }
    // Turned 90 degrees, the van's length lies along x: walk at its side from +z.
    walker.transform().setPosition({0, 0, 4});
    for (int i = 0; i < 80; ++i) {
        mover->move({0, 0, -0.05f});
        rt.step(kDt);
    }
    ASSERT_EQ(log->entered.size(), 1u) << "one trigger per car";
    EXPECT_EQ(log->entered.front().first, "Body");
    EXPECT_EQ(log->entered.front().second, "Van");
    EXPECT_GT(walker.transform().position().z, carDesign(CarModel::Van).width * 0.5f + 0.3f)
        << "the body is solid";
    for (int i = 0; i < 80; ++i) {
        mover->move({0, 0, 0.05f});
        rt.step(kDt);
    }
    EXPECT_EQ(log->exits, 1);
}
