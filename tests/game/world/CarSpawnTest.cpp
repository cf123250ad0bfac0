// The map's spawn point: a clone of the chosen template at the spawn, facing the world's
// forward whatever the spawn's own turn, handed to the follow camera.
#include "game/world/CarSpawn.h"

#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "game/world/HumanController.h"
#include "vehicle/VehicleCameraRig.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Registers a city with a ground, a follow camera and a spawn point holding four car templates,
// then loads it and steps one frame. CarSpawn picks the template by the static
// HumanController::SelectedCar, so a test sets that index before it calls loadMap. The tests then
// find the car by its tag and check its name, its pose and the camera's link to it.
struct SpawnFixture : ::testing::Test {
    Runtime rt;
    SceneObject* camera = nullptr;

    void loadMap() {
        rt.registerScene("City", 2, [this](Scene& s) {
            s.create("Ground").addComponent<BoxCollider>().size = {100, 1, 100};
            camera = &s.create("VehicleCamera");
            // The camera starts about 42 units from the spawn, so being within 12 of the car later
            // shows that it really moved.
            camera->transform().setPosition({30, 10, 30});
            camera->addComponent<vehicle::VehicleCameraRig>();
            SceneObject& spawnObj = s.create("CarSpawn");
            spawnObj.transform().setPosition({5, 1, -3});
            spawnObj.transform().setEulerAngles({0, 135, 0}); // ignored: cars spawn unturned
            auto& spawn = spawnObj.addComponent<game::CarSpawn>();
            for (const char* name : {"Roadster", "Pickup", "Rally", "Van"}) {
                SceneObject& t = rt.createTemplate(name);
                // The templates carry the same tag as the car. The test expects one tagged object,
                // so the lookup must pass over templates.
                t.setTag("PlayerCar");
                spawn.Cars.emplace_back(&t);
            }
        });
        rt.loadSceneNow("City");
        rt.step(1.0f / 60);
    }
};

TEST_F(SpawnFixture, ClonesTheChosenTemplateUnturnedAtTheSpawnAndTheCameraFollowsIt) {
    // The index counts from zero, so 2 is the third name in the list, Rally.
    game::HumanController::SelectedCar = 2;
    loadMap();
    auto cars = rt.findAllWithTag("PlayerCar");
    ASSERT_EQ(cars.size(), 1u);
    SceneObject* car = cars[0];
    EXPECT_EQ(car->name(), "Rally");
    EXPECT_FALSE(car->isTemplate());
    EXPECT_NEAR(Vector3::distance(car->transform().position(), {5, 1, -3}), 0.0f, 1e-4);
    EXPECT_NEAR(Quaternion::angle(car->transform().rotation(), Quaternion::identity()), 0.0f, 1e-3);
    EXPECT_EQ(camera->getComponent<vehicle::VehicleCameraRig>()->playerCar.get(), car);
    // Two seconds of frames give the camera time to travel.
    for (int i = 0; i < 120; ++i)
        rt.step(1.0f / 60);
    EXPECT_LT(Vector3::distance(camera->transform().position(), car->transform().position()), 12.0f)
        << "the follow camera came to the car";
}

TEST_F(SpawnFixture, WithoutAVisitToACarTheFirstTemplateSpawns) {
    // The index is static and would keep the other test's 2, so it is set here whatever the order
    // of the tests.
    game::HumanController::SelectedCar = 0; // a fresh start: the pick is not stored
    loadMap();
    ASSERT_NE(rt.findWithTag("PlayerCar"), nullptr);
    EXPECT_EQ(rt.findWithTag("PlayerCar")->name(), "Roadster");
}

} // namespace
