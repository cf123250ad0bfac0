// The driver in every car template: one seated figure per character, the chosen one left at
// the wheel of a spawned car with its hands on the grips and its feet on the pedals, posed
// against the clone's own parts.
#include "content/cars/DriverFigure.h"

#include "content/cars/CarFactory.h"
#include "content/characters/CharacterFactory.h"
#include "engine/core/Runtime.h"
#include "engine/io/StoredPrefs.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleMover.h"
#include "game/world/Characters.h"
#include "game/world/EditorIK.h"
#include "vehicle/VehicleController.h"

#include <gtest/gtest.h>

using namespace content;
using namespace engine;

namespace {

// Follows the driver from template to running car. The first test inspects templates that have not
// been stepped, where every figure is still present and inactive. The others spawn a clone through
// SpawnedCar, let it run for half a second so that one figure is chosen and posed, and then
// measure bone positions against the clone's own parts. Goals are compared by address, since a
// reference left pointing into the template would have the right name but the wrong owner.
constexpr float kDt = 1.0f / 60;

TEST(DriverFigure, EveryTemplateSeatsEachCharacterAtItsWheel) {
    Runtime rt;
    const auto& looks = characterLooks();
    for (SceneObject* car : makeCarTemplates(rt)) {
        SCOPED_TRACE(car->name());
        Transform* holder = car->transform().find(kDriverHolderName);
        ASSERT_NE(holder, nullptr);
        EXPECT_NE(holder->sceneObject().getComponent<game::Characters>(), nullptr);
        ASSERT_EQ(holder->childCount(), static_cast<int>(looks.size()));
        for (int i = 0; i < holder->childCount(); ++i) {
            SceneObject& figure = holder->child(i).sceneObject();
            // Figures must follow the order of characterLooks(), because the stored choice is an
            // index into that list.
            EXPECT_EQ(figure.name(), looks[static_cast<std::size_t>(i)].name);
            EXPECT_FALSE(figure.activeSelf()) << "the holder wakes the chosen one";
            EXPECT_EQ(figure.getComponent<CapsuleMover>(), nullptr) << "no collider in the cabin";
            auto* ik = figure.getComponent<game::EditorIK>();
            ASSERT_NE(ik, nullptr);
            EXPECT_TRUE(ik->enabledIK);
            // All templates live in one runtime and use the same part names, so only the address
            // proves that the goal belongs to this car.
            EXPECT_EQ(ik->leftHandIKGoal.get(),
                      &car->transform().find("SteeringWheel/LeftHandGrip")->sceneObject());
            EXPECT_EQ(ik->rightFootIKGoal.get()->parent()->name(), "Pedals");
            ASSERT_TRUE(ik->LookPos);
            EXPECT_EQ(ik->LookPos->parent(), &figure);
        }
        EXPECT_FALSE(car->transform().find(kDriverViewName)->sceneObject().activeSelf());
    }
}

// A car spawned in a small scene of its own and stepped until it has settled. prefs is declared
// before rt, so it is constructed first and destroyed last, and the runtime both runs and is torn
// down while the preference scope exists. The character index is stored before the car is created,
// so it is in place when the holder makes its choice.
struct SpawnedCar {
    StoredPrefs::Scope prefs;
    Runtime rt;
    SceneObject* car = nullptr;
    explicit SpawnedCar(CarModel model = CarModel::Rally, int character = 2) {
        StoredPrefs::SetInt("selectedChar", character);
        rt.registerScene("City", 2, [](Scene& s) {
            SceneObject& ground = s.create("Ground");
            ground.transform().setPosition({0, -0.5f, 0});
            ground.addComponent<BoxCollider>().size = {80, 1, 80};
        });
        rt.loadSceneNow("City");
        car =
            &rt.instantiate(makeCarTemplate(rt, model), {5, 0.3f, 2}, Quaternion::euler(0, 30, 0));
        // Half a second: the car drops from y = 0.3 to the ground, whose top face is at -0.5 + 1 /
        // 2 = 0, and the driver gets chosen and posed.
        for (int i = 0; i < 30; ++i)
            rt.step(kDt);
    }
    SceneObject& part(const char* path) { return car->transform().find(path)->sceneObject(); }
};

// Every character in every car: the holder keeps the chosen one, posed against the clone's
// own wheel and pedals.
TEST(SpawnedCars, TheChosenCharacterDrivesWithHandsOnTheWheelAndFeetOnThePedals) {
    const int characters = static_cast<int>(characterLooks().size());
    for (CarModel model : kAllCarModels)
        for (int c = 0; c < characters; ++c) {
            SCOPED_TRACE(std::string(carName(model)) + " " + characterLooks()[c].name);
            SpawnedCar s(model, c);
            Transform& holder = s.part(kDriverHolderName).transform();
            // The template held one figure per character; here the others must have left the
            // hierarchy, not just be inactive. It also makes child(0) below the chosen driver.
            ASSERT_EQ(holder.childCount(), 1);
            SceneObject& driver = holder.child(0).sceneObject();
            EXPECT_EQ(driver.name(), characterLooks()[static_cast<std::size_t>(c)].name);
            EXPECT_TRUE(driver.activeInHierarchy());

            auto* ik = driver.getComponent<game::EditorIK>();
            ASSERT_NE(ik, nullptr);
            EXPECT_EQ(ik->carController.get(), s.car->getComponent<vehicle::VehicleController>());
            EXPECT_EQ(ik->leftHandIKGoal.get(), &s.part("SteeringWheel/LeftHandGrip"))
                << "the clone's own";
            auto* animator = driver.getComponent<Animator>();
            ASSERT_NE(animator, nullptr);
            EXPECT_EQ(animator->currentStateName(), "Sit");

            struct Limb {
                HumanBone bone;
                const char* goal;
            };
            for (Limb l : {Limb{HumanBone::LeftHand, "SteeringWheel/LeftHandGrip"},
                           Limb{HumanBone::RightHand, "SteeringWheel/RightHandGrip"},
                           Limb{HumanBone::LeftFoot, "Pedals/LeftPedal"},
                           Limb{HumanBone::RightFoot, "Pedals/RightPedal"}}) {
                SCOPED_TRACE(l.goal);
                // Both positions are in world space, so the 2 cm limit holds wherever the car
                // stands and however it is turned.
                EXPECT_LT(Vector3::distance(animator->getBoneTransform(l.bone)->position(),
                                            s.part(l.goal).transform().position()),
                          0.02f);
            }
            // Seated: the hips above the seat, a little forward at most.
            const Vector3 hips = s.car->transform().inverseTransformPoint(
                animator->getBoneTransform(HumanBone::Hips)->position());
            // DriverSeat is found directly under the car, so its local position is already in the
            // car space that the hips were converted to. The spawn offset and the 30 degree turn
            // drop out of the comparison.
            const Vector3 seat = s.part("DriverSeat").transform().localPosition();
            EXPECT_NEAR(hips.y, seat.y, 0.05f);
            EXPECT_NEAR(hips.x, seat.x, 0.02f);
            EXPECT_GE(hips.z, seat.z - 0.02f);
            EXPECT_LT(hips.z, seat.z + 0.3f);
        }
}

TEST(SpawnedCars, TheDriverLooksTheWayTheCarSteers) {
    SpawnedCar s;
    auto* controller = s.car->getComponent<vehicle::VehicleController>();
    // Turns player input off so that the steering set below is what drives the wheel.
    controller->readPlayerInput = false;
    auto* ik =
        s.part(kDriverHolderName).transform().child(0).sceneObject().getComponent<game::EditorIK>();
    const float start = ik->LookPos->transform().localPosition().x;
    controller->setSteering(1);
    for (int i = 0; i < 120; ++i)
        s.rt.step(kDt);
    EXPECT_NEAR(start, 0, 1e-4f);
    EXPECT_GT(ik->LookPos->transform().localPosition().x, 0.7f);

    // The wheel has turned a quarter to the right (the right grip down, the left up) and
    // the hands went with it.
    const Transform& car = s.car->transform();
    const Vector3 left =
        car.inverseTransformPoint(s.part("SteeringWheel/LeftHandGrip").transform().position());
    const Vector3 right =
        car.inverseTransformPoint(s.part("SteeringWheel/RightHandGrip").transform().position());
    // Heights are taken in car space, so a lean of the body cannot pass for a turned wheel. With
    // the wheel straight the grips would be about level; a quarter turn puts their spacing into y.
    EXPECT_GT(left.y - right.y, 0.3f);
    auto* animator = ik->animator.get();
    EXPECT_LT(Vector3::distance(animator->getBoneTransform(HumanBone::RightHand)->position(),
                                s.part("SteeringWheel/RightHandGrip").transform().position()),
              0.02f);
}

} // namespace
