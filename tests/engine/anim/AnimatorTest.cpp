#include "AnimTestRig.h"

#include "engine/core/Log.h"

#include <functional>
#include <vector>

using namespace engine;
using namespace anim_test;

TEST(AnimatorParameters, KeepTheirKindsDefaultsAndFields) {
    Figure f;
    f.controller->addBool("IsGrounded", true);
    f.controller->addFloat("Blend", 0.25f);
    f.controller->addInt("Count", 3);
    f.controller->addTrigger("Jump");
    f.useController();
    Animator& a = *f.animator;

    EXPECT_TRUE(a.getBool("IsGrounded"));
    EXPECT_FLOAT_EQ(a.getFloat("Blend"), 0.25f);
    EXPECT_EQ(a.getInt("Count"), 3);
    EXPECT_FALSE(a.getBool("Jump"));

    a.setBool("IsGrounded", false);
    a.setFloat("Blend", 1);
    a.setInt("Count", -2);
    a.setTrigger("Jump");
    EXPECT_FALSE(a.getBool("IsGrounded"));
    EXPECT_FLOAT_EQ(a.getFloat("Blend"), 1);
    EXPECT_EQ(a.getInt("Count"), -2);
    EXPECT_TRUE(a.getBool("Jump"));
    a.resetTrigger("Jump");
    EXPECT_FALSE(a.getBool("Jump"));

    // A declared float is not turned into a bool by mistake.
    LogCapture log;
    a.setBool("Blend", true);
    EXPECT_TRUE(log.contains("'Blend'"));
    EXPECT_FLOAT_EQ(a.getFloat("Blend"), 1);

    // Unknown names read as zero; setting one declares it (birds and tests need no controller).
    EXPECT_FALSE(a.getBool("Fly"));
    EXPECT_FLOAT_EQ(a.getFloat("Nope"), 0);
    a.setBool("Fly", true);
    EXPECT_TRUE(a.hasParameter("Fly"));
    EXPECT_TRUE(a.getBool("Fly"));

    // Every parameter is a field of its own name, readable and settable from script text.
    FieldList fields;
    a.describe(fields);
    const Field* blend = fields.find("Blend");
    const Field* grounded = fields.find("IsGrounded");
    ASSERT_TRUE(blend && grounded);
    EXPECT_EQ(blend->json(), "1");
    EXPECT_EQ(grounded->json(), "false");
    EXPECT_TRUE(blend->set("0.5"));
    EXPECT_TRUE(grounded->set("true"));
    EXPECT_FALSE(blend->set("fast"));
    EXPECT_FLOAT_EQ(a.getFloat("Blend"), 0.5f);
    EXPECT_TRUE(a.getBool("IsGrounded"));
    EXPECT_NE(fields.find("speed"), nullptr);
    EXPECT_NE(fields.find("state"), nullptr);
}

TEST(AnimatorPlayback, PlaysAStateByNameAtTheAnimatorsSpeed) {
    Figure f;
    f.controller->addState("Idle", nullptr);
    f.controller->addState("Oley", swing("Cheer", HumanBone::RightUpperArm, 0, 90));
    f.useController();
    Animator& a = *f.animator;
    f.frames(1);
    EXPECT_EQ(a.currentStateName(), "Idle");

    a.play("Oley");
    a.setSpeed(0.5f);
    f.frames(30); // half a second at half speed
    EXPECT_EQ(a.currentStateName(), "Oley");
    EXPECT_NEAR(a.normalizedTime(), 0.25f, 1e-4f);
    EXPECT_LT(offFromX(f.bone(HumanBone::RightUpperArm), 22.5f), 0.05f);

    // A clip that does not loop holds its last pose.
    a.setSpeed(1);
    f.frames(120);
    EXPECT_GT(a.normalizedTime(), 1.0f);
    EXPECT_LT(offFromX(f.bone(HumanBone::RightUpperArm), 90), 0.05f);

    // Playing again restarts; an unknown state is reported and changes nothing.
    a.play("Oley");
    f.frames(1);
    EXPECT_LT(a.normalizedTime(), 0.05f);
    LogCapture log;
    a.play("Dance");
    EXPECT_TRUE(log.contains("Dance"));
    EXPECT_EQ(a.currentStateName(), "Oley");
}

TEST(AnimatorCulling, AFigureNotDrawnLastFrameKeepsItsPoseWhileItsTimeMovesOn) {
    // The renderer's side is played by hand: it numbers the frames it draws and marks what
    // it drew. Unseen, the arm stays where it was while the state's time runs on; once drawn
    // again it is posed at the time reached. Without the flag, or with no renderer drawing
    // (a null one never numbers a frame), the figure is posed every frame.
    struct Case {
        const char* what;
        bool cull, drawing;
        bool staysPut;
    };
    for (const Case c : {Case{"culled and drawn elsewhere", true, true, true},
                         Case{"not culled", false, true, false},
                         Case{"culled, nothing drawing", true, false, false}}) {
        SCOPED_TRACE(c.what);
        Figure f;
        f.controller->addState("Oley", swing("Cheer", HumanBone::RightUpperArm, 0, 90));
        f.useController();
        f.animator->cullWhenUnseen = c.cull;
        std::uint64_t drawn = 0;
        if (c.drawing)
            f.rt.setLastDrawnFrame(++drawn);
        f.frames(1); // the first pose is made, seen or not
        Transform& arm = f.bone(HumanBone::RightUpperArm);
        EXPECT_LT(offFromX(arm, 1.5f), 0.05f);
        const Quaternion first = arm.localRotation();
        for (int i = 0; i < 30; ++i) {
            if (c.drawing)
                f.rt.setLastDrawnFrame(++drawn); // a frame drawn without the figure
            f.frames(1);
        }
        EXPECT_NEAR(f.animator->normalizedTime(), 31.0f / 60, 1e-4f); // events and states go on
        if (c.staysPut)
            EXPECT_EQ(arm.localRotation(), first);
        else
            EXPECT_LT(offFromX(arm, 46.5f), 0.05f);
        if (!c.drawing)
            continue;
        f.object->markSeen(++drawn); // drawn: posed at the next update
        f.rt.setLastDrawnFrame(drawn);
        f.frames(1);
        EXPECT_LT(offFromX(arm, 48), 0.05f);
    }
}

TEST(AnimatorTransitions, FollowBoolsTriggersAndExitTimes) {
    Figure f;
    auto& c = *f.controller;
    c.addBool("Fly");
    c.addTrigger("Land");
    c.addState("Idle", swing("Idle", HumanBone::Spine, 0, 0));
    c.addState("Fly", swing("Fly", HumanBone::Spine, 90, 90));
    c.addState("Landing", swing("Landing", HumanBone::Spine, 30, 30, 0.5f));
    c.addTransition({.from = "Idle",
                     .to = "Fly",
                     .conditions = {{"Fly", ConditionMode::If}},
                     .duration = 0.2f});
    c.addTransition(
        {.from = "", .to = "Landing", .conditions = {{"Land", ConditionMode::If}}, .duration = 0});
    c.addTransition(
        {.from = "Landing", .to = "Idle", .hasExitTime = true, .exitTime = 1, .duration = 0});
    EXPECT_FALSE(c.addTransition({.from = "Idle", .to = "Swim"})); // unknown state: dropped
    f.useController();
    Animator& a = *f.animator;

    f.frames(5);
    EXPECT_EQ(a.currentStateName(), "Idle");

    // The bool starts a 0.2 s cross-fade: half way, the spine is half way between the poses.
    a.setBool("Fly", true);
    f.frames(1);
    EXPECT_EQ(a.currentStateName(), "Fly");
    EXPECT_TRUE(a.isInTransition());
    EXPECT_LT(offFromX(f.bone(HumanBone::Spine), 0), 0.05f); // the fade has not moved yet
    f.frames(6);                                             // 6 of its 12 frames
    EXPECT_LT(offFromX(f.bone(HumanBone::Spine), 45), 0.05f);
    f.frames(6);
    EXPECT_FALSE(a.isInTransition());
    EXPECT_LT(offFromX(f.bone(HumanBone::Spine), 90), 0.05f);

    // A trigger fires a transition from any state once and is used up by it.
    a.setTrigger("Land");
    f.frames(1);
    EXPECT_EQ(a.currentStateName(), "Landing");
    EXPECT_FALSE(a.getBool("Land"));

    // With an exit time the state plays to the end first (0.5 s = 30 frames).
    f.frames(29);
    EXPECT_EQ(a.currentStateName(), "Landing");
    f.frames(1);
    EXPECT_EQ(a.currentStateName(), "Idle");
}

TEST(AnimatorBlend, BlendParameterMixesIdleAndWalk) {
    Figure f;
    f.controller->addFloat("Blend");
    auto walk = swing("Walk", HumanBone::LeftUpperLeg, 60, 60, 1, true);
    walk->addPositionKey(HumanBone::Hips, 0, {0, 0.9f, 0}); // the walk bobs the hips down
    f.controller->addBlendState(
        "Locomotion", "Blend",
        {{1, walk}, {0, swing("Idle", HumanBone::LeftUpperLeg, 0, 0, 1, true)}});
    f.useController();
    Animator& a = *f.animator;

    struct Case {
        float blend, expectedDeg;
    };
    for (Case k :
         {Case{0, 0}, Case{0.5f, 30}, Case{0.25f, 15}, Case{1, 60}, Case{2, 60}, Case{-1, 0}}) {
        a.setFloat("Blend", k.blend);
        a.update(0);
        EXPECT_LT(offFromX(f.bone(HumanBone::LeftUpperLeg), k.expectedDeg), 0.05f)
            << "Blend " << k.blend;
        EXPECT_NEAR(f.bone(HumanBone::Hips).localPosition().y, 1 - 0.1f * k.expectedDeg / 60,
                    1e-5f);
    }
    EXPECT_EQ(a.currentStateName(), "Locomotion");
}

TEST(AnimatorUpdate, ZeroStepRebuildsThePoseWithoutAdvancing) {
    Figure f;
    f.controller->addState("Oley", swing("Cheer", HumanBone::RightUpperArm, 0, 90));
    f.useController();
    Animator& a = *f.animator;
    Quaternion restShin = f.bone(HumanBone::LeftLowerLeg).localRotation();

    a.play("Oley", 0.5f);
    // Something outside the animation bends bones in between.
    f.bone(HumanBone::RightUpperArm).setLocalEulerAngles({10, 20, 30});
    f.bone(HumanBone::LeftLowerLeg).setLocalEulerAngles({40, 0, 0});
    for (int i = 0; i < 3; ++i)
        a.update(0);
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.5f);
    EXPECT_LT(offFromX(f.bone(HumanBone::RightUpperArm), 45), 0.05f);
    // A bone no clip animates goes back to its rest pose.
    EXPECT_LT(degreesBetween(f.bone(HumanBone::LeftLowerLeg).localRotation(), restShin), 0.01f);
}

TEST(AnimatorEvents, FireWhenTheStatePassesTheirTime) {
    Figure f;
    f.controller->addState("Idle", swing("Idle", HumanBone::Spine, 0, 0, 1, true));
    f.controller->addState("Oley", swing("Cheer", HumanBone::RightUpperArm, 0, 90));
    f.controller->addEvent("Oley", 1.0f, "ChangeBool");
    f.controller->addEvent("Idle", 0.5f, "Breathe");
    f.useController();
    Animator& a = *f.animator;
    std::vector<std::string> seen;
    a.addEventListener([&](const AnimationEvent& e) {
        seen.push_back(e.name);
        if (e.name == "ChangeBool")
            a.play("Idle"); // a listener may change the state at once
    });

    a.play("Oley");
    f.frames(59);
    EXPECT_TRUE(seen.empty());
    f.frames(1);
    ASSERT_EQ(seen, std::vector<std::string>{"ChangeBool"});
    EXPECT_EQ(a.currentStateName(), "Idle");

    // A looping state passes its event once per loop.
    seen.clear();
    f.frames(180);
    EXPECT_EQ(seen, (std::vector<std::string>{"Breathe", "Breathe", "Breathe"}));
}

namespace {
// Runs a function in the IK pass.
class IKHook : public Component {
    VQ_COMPONENT(IKHook)
public:
    std::function<void(Animator&)> fn;
    void onIKPass(int) override { fn(*sceneObject().getComponent<Animator>()); }
};

// Records what it sees in the IK pass and pulls the right hand to a goal.
class Poser : public Component {
    VQ_COMPONENT(Poser)
public:
    std::vector<std::string>* order = nullptr;
    Vector3 goal;
    Quaternion seenUpperArm;
    Vector3 seenGoalBeforeSet;
    Vector3 seenHand;

    void onAfterUpdate() override { order->push_back("late"); }
    void onIKPass(int) override {
        order->push_back("ik");
        auto& a = *sceneObject().getComponent<Animator>();
        seenUpperArm = a.getBoneTransform(HumanBone::RightUpperArm)->localRotation();
        seenHand = a.getBoneTransform(HumanBone::RightHand)->position();
        seenGoalBeforeSet = a.getIKPosition(IKGoal::RightHand);
        a.setIKPositionWeight(IKGoal::RightHand, 1);
        a.setIKPosition(IKGoal::RightHand, goal);
        a.setBoneLocalRotation(HumanBone::Spine, Quaternion::euler(-24.09f, 0.04f, -0.095f));
    }
};
} // namespace

TEST(AnimatorIKPass, HookSeesTheAnimatedPoseAndItsGoalsAreSolvedAfterIt) {
    Figure f;
    f.controller->addState("Wave", swing("Wave", HumanBone::RightUpperArm, -30, -30));
    f.useController();
    std::vector<std::string> order;
    auto& poser = f.object->addComponent<Poser>();
    poser.order = &order;
    Vector3 shoulder = f.bone(HumanBone::RightUpperArm).position();
    poser.goal = shoulder + Vector3{0.3f, -0.25f, 0.2f};

    f.frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"late", "ik"}));
    // In the hook the clip has been applied and the goal starts at the animated hand...
    EXPECT_LT(degreesBetween(poser.seenUpperArm, Quaternion::euler(-30, 0, 0)), 0.05f);
    EXPECT_LT(Vector3::distance(poser.seenGoalBeforeSet, poser.seenHand), 1e-4f);
    // ...and after the frame the hand is on the goal, solved on the spine the hook set.
    EXPECT_LT(degreesBetween(f.bone(HumanBone::Spine).localRotation(),
                             Quaternion::euler(-24.09f, 0.04f, -0.095f)),
              0.01f);
    EXPECT_LT(Vector3::distance(f.bone(HumanBone::RightHand).position(), poser.goal), 1e-3f);

    // Next frame the pose is rebuilt from the clip before the hook sees it again.
    f.frames(1);
    EXPECT_LT(degreesBetween(poser.seenUpperArm, Quaternion::euler(-30, 0, 0)), 0.05f);
}

TEST(AnimatorIK, ZeroWeightsLeaveTheAnimatedPoseUnchanged) {
    Figure with(true), without(true);
    for (Figure* f : {&with, &without}) {
        f->controller->addState("Wave", swing("Wave", HumanBone::LeftUpperArm, 0, 45));
        f->useController();
    }
    // Goals far away with nothing behind them.
    with.object->addComponent<IKHook>().fn = [](Animator& a) {
        for (int g = 0; g < kIKGoalCount; ++g) {
            auto goal = static_cast<IKGoal>(g);
            a.setIKPosition(goal, {5, -3, 9});
            a.setIKRotation(goal, Quaternion::euler(80, 10, 0));
            a.setIKPositionWeight(goal, 0);
            a.setIKRotationWeight(goal, 0);
        }
        a.setLookAtPosition({5, 5, 5});
        a.setLookAtWeight(0);
    };
    with.frames(10);
    without.frames(10);
    for (int b = 0; b < kHumanBoneCount; ++b) {
        auto bone = static_cast<HumanBone>(b);
        EXPECT_LT(Vector3::distance(with.bone(bone).position(), without.bone(bone).position()),
                  1e-6f)
            << humanBoneName(bone);
        EXPECT_LT(degreesBetween(with.bone(bone).rotation(), without.bone(bone).rotation()), 1e-3f)
            << humanBoneName(bone);
    }
}

TEST(AnimatorIK, LookAtTurnsTheHeadWithinItsClamp) {
    struct Case {
        Vector3 offset; // target from the head
        float clampWeight;
        float expectedTurn; // degrees the head turns away from straight ahead
    };
    for (Case k :
         {Case{{2, 0, 2}, 0.5f, 45}, Case{{-1, 0.5f, 0}, 0.5f, 90}, Case{{-0.3f, 0, -2}, 0.5f, 90},
          Case{{-0.3f, 0, -2}, 0, Vector3::angle({0, 0, 1}, {-0.3f, 0, -2})},
          Case{{2, 0, 2}, 1, 0}}) {
        Figure f;
        f.frames(1);
        Transform& head = f.bone(HumanBone::Head);
        Quaternion chest = f.bone(HumanBone::Chest).rotation();
        f.animator->setLookAtPosition(head.position() + k.offset);
        f.animator->setLookAtWeight(1, 0, 1, 0, k.clampWeight);
        f.frames(1);
        float turn = Vector3::angle(head.forward(), {0, 0, 1});
        EXPECT_NEAR(turn, k.expectedTurn, 0.1f) << toString(k.offset) << " clamp " << k.clampWeight;
        // It turns towards the target, not merely by the right amount.
        EXPECT_NEAR(Vector3::angle(head.forward(), k.offset),
                    Vector3::angle({0, 0, 1}, k.offset) - k.expectedTurn, 0.1f);
        EXPECT_LT(degreesBetween(f.bone(HumanBone::Chest).rotation(), chest),
                  1e-3f); // body weight 0
    }
}

TEST(AnimatorClone, BonesOfACopyAreTheCopysOwn) {
    Runtime rt;
    SceneObject& tmpl = rt.createTemplate("Driver");
    auto& animator = tmpl.addComponent<Animator>();
    buildHumanoidSkeleton(tmpl, {.fingers = false}, &animator);
    auto controller = std::make_shared<AnimatorController>("Driver");
    controller->addState("Sit", swing("Sit", HumanBone::LeftUpperLeg, 90, 90));
    animator.setController(controller);

    SceneObject& copy = rt.instantiate(tmpl, Vector3{3, 0, 0}, Quaternion::identity());
    auto* copied = copy.getComponent<Animator>();
    ASSERT_NE(copied, nullptr);
    Transform* leg = copied->getBoneTransform(HumanBone::LeftUpperLeg);
    ASSERT_NE(leg, nullptr);
    EXPECT_TRUE(leg->isChildOf(copy.transform()));
    rt.step(kFrame);
    EXPECT_LT(offFromX(*leg, 90), 0.05f);
    EXPECT_LT(offFromX(*animator.getBoneTransform(HumanBone::LeftUpperLeg), 0), 0.05f);
}
