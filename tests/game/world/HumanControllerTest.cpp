// The walking character: speed and "Blend", the dead zone, the jump arc, a jump asked for in
// the air, and picking a car by walking into its body in the garage.
#include "game/world/HumanController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleMover.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/CarSpawn.h"

#include <gtest/gtest.h>

using namespace engine;
using game::HumanController;

namespace {

constexpr float kDt = 1.0f / 60;

struct WalkFixture : ::testing::Test {
    Runtime rt;
    HumanController* human = nullptr;
    SceneObject* character = nullptr;
    SceneObject* selectCar = nullptr;
    SceneObject* paint = nullptr;

    void build(const std::string& sceneName,
               std::vector<std::string> templateNames = {"Roadster", "Pickup", "Rally"}) {
        rt.registerScene(sceneName, 1, [this, templateNames](Scene& s) {
            SceneObject& ground = s.create("Ground");
            ground.transform().setPosition({0, -0.5f, 0});
            ground.addComponent<BoxCollider>().size = {200, 1, 200};

            SceneObject& cam = s.create("Main Camera");
            cam.setTag("MainCamera");
            cam.transform().setPosition({0, 2, -10}); // level: looking along +z
            cam.addComponent<Camera>();

            selectCar = &s.create("SelectCar");
            paint = &s.create("Paint");

            // Three car templates (the third is "Rally" unless a test names them); a car
            // named "Rally" parks ahead of the character.
            SceneObject& spawn = s.create("CarSpawn");
            auto& cs = spawn.addComponent<game::CarSpawn>();
            cs.spawnCar = false;
            for (const std::string& name : templateNames)
                cs.Cars.emplace_back(&rt.createTemplate(name));
            SceneObject& rally = s.create("Rally");
            rally.transform().setPosition({0, 0, 8});
            SceneObject& body = rally.createChild("Body");
            body.transform().setLocalPosition({0, 1, 0});
            auto& trigger = body.addComponent<BoxCollider>();
            trigger.isTrigger = true;
            trigger.size = {2, 2, 4};
            body.addComponent<MeshRenderer>(std::make_shared<Mesh>(), std::make_shared<Material>());

            character = &s.create("Character");
            character->transform().setPosition({0, 0.5f, 0}); // drops onto the floor
            auto& mover = character->addComponent<CapsuleMover>();
            mover.radius = 0.3f;
            mover.height = 1.8f;
            mover.center = {0, 0.9f, 0};
            human = &character->addComponent<HumanController>();
            human->HumanAnimator = &character->addComponent<Animator>();
            human->SelectCar_Button = selectCar;
            human->Paint_Button = paint;
            human->CarSpawn_Obj = &spawn;
        });
        rt.loadSceneNow(sceneName);
        HumanController::SelectedCar = 0;
        HumanController::JumpBool = false;
        run(30); // settle on the ground
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i)
            rt.step(kDt);
    }
    Input& input() { return rt.service<Input>(); }
    Vector3 pos() const { return character->transform().position(); }
    float blend() { return human->HumanAnimator->getFloat("Blend"); }
};

TEST_F(WalkFixture, FullDeflectionWalksSixUnitsASecondAlongTheCamerasForward) {
    build("City");
    Vector3 start = pos();
    input().setAxisOverride("Vertical", 1);
    run(60);
    Vector3 moved = pos() - start;
    EXPECT_NEAR(moved.z, 6.0f, 0.15f);
    EXPECT_NEAR(moved.x, 0.0f, 0.01f);
    EXPECT_NEAR(blend(), 1.0f, 1e-4);
    EXPECT_TRUE(human->HumanAnimator->getBool("IsGrounded"));
    Vector3 f = character->transform().forward();
    EXPECT_NEAR(f.z, 1.0f, 1e-3) << "faces where it walks";
}

TEST_F(WalkFixture, DeflectionInsideTheDeadZoneLeavesTheCharacterStill) {
    build("City");
    character->transform().setEulerAngles({0, 90, 0});
    Vector3 start = pos();
    input().setAxisOverride("Horizontal", 0.03f); // squared length 0.0009
    run(30);
    EXPECT_NEAR((pos() - start).magnitude(), 0.0f, 1e-3);
    EXPECT_NEAR(character->transform().eulerAngles().y, 90.0f, 1e-3);
    EXPECT_EQ(blend(), 0.0f);
}

// The dead zone ends at a squared deflection of 0.001 (a deflection of 0.0316): probes just
// inside and just outside it, so a wider or narrower zone fails one of them.
TEST_F(WalkFixture, TheDeadZoneEndsAtASquaredDeflectionOfOneThousandth) {
    build("City");
    struct Probe {
        float horizontal;
        bool walks;
    };
    for (Probe p : {Probe{0.0310f, false}, Probe{-0.0315f, false}, Probe{0.0318f, true},
                    Probe{-0.033f, true}, Probe{0.05f, true}}) {
        SCOPED_TRACE(p.horizontal);
        character->transform().setEulerAngles({0, 0, 0});
        run(1);
        Vector3 start = pos();
        input().setAxisOverride("Horizontal", p.horizontal);
        run(30);
        input().setAxisOverride("Horizontal", 0);
        const float moved = pos().x - start.x;
        if (p.walks) {
            // Not normalised: speed scales with the deflection.
            EXPECT_NEAR(moved, p.horizontal * 6.0f * 30 * kDt, 2e-3f);
            EXPECT_NEAR(character->transform().forward().x, p.horizontal > 0 ? 1 : -1, 1e-3);
            EXPECT_NEAR(blend(), std::abs(p.horizontal), 1e-4);
        } else {
            EXPECT_NEAR(moved, 0.0f, 1e-4);
            EXPECT_NEAR(character->transform().forward().z, 1, 1e-4) << "keeps facing";
            EXPECT_EQ(blend(), 0.0f);
        }
    }
}

// 8^2 / (2 * 20) = 1.6 units and 0.8 s in continuous time. Per frame at 60 fps the jump
// frame already takes one frame of gravity: the rise is the sum of (8 - k / 3) / 60 for
// k = 1..24, 92 / 60 = 1.5333 units, and the character is back on the floor 47 frames
// later. A frame's slip either way moves the peak by 0.13 units or the landing by a frame.
TEST_F(WalkFixture, JumpRisesOnePointSixUnitsAndLandsAfterPointEightSeconds) {
    build("City");
    ASSERT_TRUE(human->controller->isGrounded());
    const float ground = pos().y;
    EXPECT_NEAR(ground, human->controller->skinWidth, 0.02f) << "rests a skin width above";
    human->Jump();
    float top = ground;
    int frames = 0;
    run(1);
    EXPECT_FALSE(human->HumanAnimator->getBool("IsGrounded"));
    for (frames = 1; frames < 120 && !human->controller->isGrounded(); ++frames) {
        top = std::max(top, pos().y);
        run(1);
    }
    EXPECT_NEAR(top - ground, 92.0f / 60, 0.005f);
    EXPECT_EQ(frames, 47);
    EXPECT_NEAR(pos().y, ground, 0.02f) << "lands back on the floor";
}

TEST_F(WalkFixture, JumpAskedForInTheAirFiresOnLanding) {
    build("City");
    human->Jump();
    run(10); // airborne
    human->Jump();
    run(45); // lands around 0.8 s and jumps again at once
    EXPECT_FALSE(HumanController::JumpBool);
    EXPECT_GT(pos().y, 0.3f) << "a second jump is under way";
}

TEST_F(WalkFixture, TheSpaceKeyJumpsLikeTheJumpButton) {
    build("City");
    const float ground = pos().y;
    auto& input = rt.service<Input>();
    input.feedKey("space", true);
    run(1);
    input.feedKey("space", false);
    run(10);
    EXPECT_GT(pos().y, ground + 0.5f);
}

TEST_F(WalkFixture, WalkingIntoRallysBodyInTheGaragePicksItAndOffersTheButtons) {
    build("Garage");
    EXPECT_FALSE(selectCar->activeSelf());
    EXPECT_FALSE(paint->activeSelf());
    EXPECT_EQ(human->carNames, (std::vector<std::string>{"Roadster", "Pickup", "Rally"}));
    input().setAxisOverride("Vertical", 1);
    run(60);
    input().setAxisOverride("Vertical", 0);
    run(2);
    EXPECT_EQ(HumanController::SelectedCar, 2);
    EXPECT_TRUE(selectCar->activeSelf());
    EXPECT_TRUE(paint->activeSelf());
    ASSERT_TRUE(HumanController::carBody_Obj);
    EXPECT_EQ(HumanController::carBody_Obj->name(), "Body");
    ASSERT_TRUE(HumanController::bodyMaterial);
    auto* renderer = HumanController::carBody_Obj->getComponent<MeshRenderer>();
    EXPECT_TRUE(renderer->hasOwnMaterial()) << "painting touches this car only";

    input().setAxisOverride("Vertical", -1);
    run(90);
    EXPECT_FALSE(selectCar->activeSelf());
    EXPECT_FALSE(HumanController::carBody_Obj);
    EXPECT_EQ(HumanController::SelectedCar, 2) << "the pick stays";
}

// The car's name is checked against all three template names in order, so when names
// repeat the last match is the pick; with no match the pick stays.
TEST_F(WalkFixture, WhenTemplateNamesRepeatTheLastMatchIsPicked) {
    struct Case {
        std::vector<std::string> templates;
        int picked;
    };
    const Case cases[] = {
        {{"Rally", "Pickup", "Rally"}, 2},  {{"Rally", "Rally", "Van"}, 1},
        {{"Rally", "Pickup", "Van"}, 0},    {{"Rally", "Rally", "Rally"}, 2},
        {{"Roadster", "Pickup", "Van"}, 1}, // no match: the pick from before stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked);
        build("Garage", c.templates); // a fresh garage each time
        HumanController::SelectedCar = 1;
        input().setAxisOverride("Vertical", 1);
        run(60);
        input().setAxisOverride("Vertical", 0);
        EXPECT_EQ(HumanController::SelectedCar, c.picked);
        EXPECT_TRUE(selectCar->activeSelf()) << "at the body";
    }
}

TEST_F(WalkFixture, OutsideTheGarageABodyChangesNothing) {
    build("City");
    input().setAxisOverride("Vertical", 1);
    run(60);
    EXPECT_EQ(HumanController::SelectedCar, 0);
    EXPECT_FALSE(selectCar->activeSelf());
    EXPECT_FALSE(HumanController::carBody_Obj);
}

} // namespace
