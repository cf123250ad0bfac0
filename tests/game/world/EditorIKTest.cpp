// The driver figure's IK: goals made when missing, goals driving the hands and feet or
// following them, the look target easing with the car's steering, and the fixed finger,
// thumb and spine rotations.
#include "game/world/EditorIK.h"

#include "engine/anim/AnimTestRig.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "vehicle/VehicleController.h"

#include <gtest/gtest.h>

using namespace engine;
using anim_test::degreesBetween;
using anim_test::kFrame;
using game::EditorIK;

namespace {

const HumanBone kEnds[] = {HumanBone::LeftFoot, HumanBone::RightFoot, HumanBone::LeftHand,
                           HumanBone::RightHand};

// A car root with its controller; the figure (with fingers) sits in it, a look target
// ahead of its head.
struct Driver : ::testing::Test {
    Runtime rt;
    SceneObject* car = nullptr;
    vehicle::VehicleController* controller = nullptr;
    SceneObject* figure = nullptr;
    Animator* animator = nullptr;
    SceneObject* look = nullptr;
    EditorIK* ik = nullptr;
    std::shared_ptr<AnimatorController> clips = std::make_shared<AnimatorController>("Driver");

    explicit Driver(bool withCar = true) {
        Runtime::ActivationBatch batch(rt);
        car = &rt.createObject("Car");
        car->transform().setPosition({3, 0, 5});
        if (withCar) {
            controller = &car->addComponent<vehicle::VehicleController>();
            controller->readPlayerInput = false;
        }
        figure = &car->createChild("Figure");
        figure->transform().setLocalPosition({-0.4f, 0.2f, 0});
        animator = &figure->addComponent<Animator>();
        buildHumanoidSkeleton(*figure, {.fingers = true}, animator);
        look = &figure->createChild("LookPos");
        look->transform().setLocalPosition({0, 1.5f, 2});
        ik = &figure->addComponent<EditorIK>();
        ik->LookPos = look;
    }
    Transform& bone(HumanBone b) { return *animator->getBoneTransform(b); }
    /// Goal i in the order left foot, right foot, left hand, right hand.
    Transform& goal(int i) {
        Ref<SceneObject>* g[] = {&ik->leftFootIKGoal, &ik->rightFootIKGoal, &ik->leftHandIKGoal,
                                 &ik->rightHandIKGoal};
        return (*g[i])->transform();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.step(kFrame);
    }
};

struct NoCar : Driver {
    NoCar() : Driver(false) {}
};

TEST_F(Driver, MissingGoalsBecomeSmallSpheresAtTheOriginAndZeroWeightsLeaveTheLimbs) {
    // A twin without the component: with every weight 0 its feet are where this one's are.
    SceneObject& twin = rt.createObject("Twin");
    Animator& twinAnimator = twin.addComponent<Animator>();
    buildHumanoidSkeleton(twin, {.fingers = true}, &twinAnimator);
    twin.transform().setPosition(figure->transform().position());
    frames(2);

    SceneObject* goals[] = {ik->leftFootIKGoal.get(), ik->rightFootIKGoal.get(),
                            ik->leftHandIKGoal.get(), ik->rightHandIKGoal.get()};
    const char* names[] = {"LeftFootGoal", "RightFootGoal", "LeftHandGoal", "RightHandGoal"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        ASSERT_NE(goals[i], nullptr);
        EXPECT_EQ(goals[i]->name(), names[i]);
        EXPECT_EQ(goals[i]->parent(), nullptr);
        EXPECT_EQ(goals[i]->transform().localScale(), Vector3(0.05f, 0.05f, 0.05f));
        EXPECT_NE(goals[i]->getComponent<SphereCollider>(), nullptr);
        EXPECT_NE(goals[i]->getComponent<MeshRenderer>(), nullptr);
        EXPECT_EQ(rt.find(names[i]), goals[i]) << "one of each";
    }
    // All weights 0: the feet stand where the twin's do (the spine's fixed lean does not
    // reach the legs).
    EXPECT_EQ(ik->animator.get(), animator);
    EXPECT_EQ(ik->carController.get(), controller);
    for (HumanBone foot : {HumanBone::LeftFoot, HumanBone::RightFoot})
        EXPECT_LT(Vector3::distance(bone(foot).position(),
                                    twinAnimator.getBoneTransform(foot)->position()),
                  1e-4f);
}

TEST_F(Driver, NewGoalsStartAtTheWorldOrigin) {
    ik->onStart(); // the first-frame work alone, before any IK pass
    for (SceneObject* g : {ik->leftFootIKGoal.get(), ik->rightHandIKGoal.get()}) {
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->transform().position(), Vector3::zero());
    }
}

// The goals go where the animation puts the hands and feet, before the pass's own changes
// (the spine's lean): a twin playing the same kick without the component shows where.
TEST_F(Driver, WithIKOffTheGoalsTrackTheAnimatedHandsAndFeet) {
    clips->addState("Kick", anim_test::swing("Kick", HumanBone::LeftUpperLeg, 0, -80, 1, true));
    animator->setController(clips);
    SceneObject& twin = rt.createObject("Twin");
    twin.transform().setPosition(figure->transform().position());
    Animator& twinAnimator = twin.addComponent<Animator>();
    buildHumanoidSkeleton(twin, {.fingers = true}, &twinAnimator);
    twinAnimator.setController(clips);
    ik->leftHandPositionWeight = ik->rightFootPositionWeight = 1;
    ik->leftHandRotationWeight = 1;
    frames(1);
    const Vector3 before = goal(0).position();
    for (int f = 0; f < 20; ++f) {
        frames(1);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const Transform& end = *twinAnimator.getBoneTransform(kEnds[i]);
            EXPECT_LT(Vector3::distance(goal(i).position(), end.position()), 1e-4f);
            EXPECT_LT(degreesBetween(goal(i).rotation(), end.rotation()), 0.05f);
        }
    }
    EXPECT_GT(Vector3::distance(before, goal(0).position()), 0.05f)
        << "the kick moved the foot, and its goal with it";
}

TEST_F(Driver, WithIKOnTheHandsAndFeetReachTheirGoals) {
    frames(1);
    // Goals a little in from where the animation puts the limbs: all reachable.
    std::vector<Vector3> targets;
    for (int i = 0; i < 4; ++i) {
        const Vector3 p = bone(kEnds[i]).position();
        const Vector3 hips = bone(HumanBone::Hips).position();
        targets.push_back(p + (hips - p) * 0.15f + Vector3{0, 0, 0.1f});
    }
    ik->enabledIK = true;
    for (float* w :
         {&ik->leftFootPositionWeight, &ik->rightFootPositionWeight, &ik->leftHandPositionWeight,
          &ik->rightHandPositionWeight, &ik->leftHandRotationWeight})
        *w = 1;
    ik->leftHandIKGoal->transform().setRotation(Quaternion::euler(0, 0, 40));
    for (int i = 0; i < 4; ++i)
        goal(i).setPosition(targets[i]);
    frames(2);
    for (int i = 0; i < 4; ++i)
        EXPECT_LT(Vector3::distance(bone(kEnds[i]).position(), targets[i]), 0.01f) << i;
    EXPECT_LT(degreesBetween(bone(HumanBone::LeftHand).rotation(), Quaternion::euler(0, 0, 40)),
              0.5f);
    EXPECT_EQ(animator->getIKPositionWeight(IKGoal::RightFoot), 1);
    EXPECT_EQ(animator->getIKRotationWeight(IKGoal::RightFoot), 0);
}

// At 60 frames a second the target covers a sixtieth of the remaining way each frame, out
// to full right and back; its local y and z never change.
TEST_F(Driver, TheLookTargetFollowsTheSteeringGraduallyInXOnly) {
    const Vector3 start = look->transform().localPosition();
    controller->setSteering(1);
    frames(30); // the wheel has eased over to full right
    ASSERT_EQ(controller->steeringInput(), 1);
    float x = look->transform().localPosition().x;
    EXPECT_GT(x, 0.2f);
    EXPECT_LT(x, 0.5f) << "gradual, not at once";
    for (int f = 0; f < 60; ++f) {
        frames(1);
        const Vector3 p = look->transform().localPosition();
        EXPECT_NEAR(p.x, x + (1 - x) * kFrame, 1e-5f);
        EXPECT_EQ(p.y, start.y);
        EXPECT_EQ(p.z, start.z);
        x = p.x;
    }
    EXPECT_EQ(ik->steerInput, 1);
    controller->setSteering(0);
    frames(30);
    x = look->transform().localPosition().x;
    for (int f = 0; f < 60; ++f) {
        frames(1);
        const Vector3 p = look->transform().localPosition();
        EXPECT_NEAR(p.x, x * (1 - kFrame), 1e-5f) << "back at the same rate";
        EXPECT_EQ(p.y, start.y);
        EXPECT_EQ(p.z, start.z);
        x = p.x;
    }
    // The head looks at the target: the animator was given its world position.
    const Vector3 head = bone(HumanBone::Head).position();
    const Vector3 toLook = (look->transform().position() - head).normalized();
    EXPECT_GT(Vector3::dot(bone(HumanBone::Head).rotation() * Vector3::forward(), toLook), 0.9f);
}

TEST_F(NoCar, WithoutACarControllerTheLookKeepsItsSteerInput) {
    ik->steerInput = -1; // a scene may pose a figure looking left
    frames(60);
    EXPECT_EQ(ik->carController.get(), nullptr);
    EXPECT_EQ(ik->steerInput, -1);
    EXPECT_LT(look->transform().localPosition().x, -0.6f);
    EXPECT_TRUE(std::isfinite(look->transform().localPosition().x));
}

// The table of fixed rotations, each checked against Euler angles applied z, then x, then
// y about the parent's axes; the ring finger and the other thumb bones stay as animated.
TEST_F(Driver, TheFingersThumbsAndSpineGetTheirFixedRotations) {
    const Quaternion thumbRest = bone(HumanBone::LeftThumbIntermediate).localRotation();
    clips->addState("Curl", anim_test::swing("Curl", HumanBone::LeftRingProximal, 30, 30));
    animator->setController(clips);
    frames(2);
    struct Pose {
        HumanBone bone;
        Vector3 euler;
    };
    const Pose poses[] = {
        {HumanBone::LeftIndexProximal, {95.79f, -1.17f, -3.71f}},
        {HumanBone::LeftIndexIntermediate, {42.92f, -6.69f, -3.05f}},
        {HumanBone::LeftIndexDistal, {86, -1.2f, 0.18f}},
        {HumanBone::LeftMiddleProximal, {22.68f, 60.99f, 16.48f}},
        {HumanBone::LeftMiddleIntermediate, {-13.47f, -8.18f, -7.6f}},
        {HumanBone::LeftMiddleDistal, {-4.29f, -1.45f, 3.3f}},
        {HumanBone::RightIndexProximal, {95.79f, -1.17f, -3.71f}},
        {HumanBone::RightIndexIntermediate, {42.92f, -6.69f, -3.05f}},
        {HumanBone::RightIndexDistal, {86, -1.2f, 0.18f}},
        {HumanBone::RightMiddleProximal, {22.68f, 60.99f, 16.48f}},
        {HumanBone::RightMiddleIntermediate, {-13.47f, -8.18f, -7.6f}},
        {HumanBone::RightMiddleDistal, {-4.29f, -1.45f, 3.3f}},
        {HumanBone::LeftThumbProximal, {36.91f, -3.22f, -44.19f}},
        {HumanBone::RightThumbProximal, {30.46f, 18.35f, 52.14f}},
        {HumanBone::Spine, {-24.09f, 0.04f, -0.095f}},
    };
    for (const Pose& p : poses) {
        SCOPED_TRACE(std::string(humanBoneName(p.bone)));
        const Quaternion q = bone(p.bone).localRotation();
        // z first, then x, then y, each about the parent's fixed axes.
        const Quaternion expected = Quaternion::angleAxis(p.euler.y, Vector3::up()) *
                                    Quaternion::angleAxis(p.euler.x, Vector3::right()) *
                                    Quaternion::angleAxis(p.euler.z, Vector3::forward());
        EXPECT_LT(degreesBetween(q, expected), 0.01f);
    }
    EXPECT_LT(degreesBetween(bone(HumanBone::LeftRingProximal).localRotation(),
                             Quaternion::euler(30, 0, 0)),
              0.01f);
    EXPECT_LT(degreesBetween(bone(HumanBone::LeftThumbIntermediate).localRotation(), thumbRest),
              0.01f);
}

} // namespace
