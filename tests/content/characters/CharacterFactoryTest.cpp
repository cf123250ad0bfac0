// The character builder: full bone maps, one shared material per character, the animator's
// state machine, the walk moving the legs and the cheer's end event.
#include "content/characters/CharacterFactory.h"

#include "engine/anim/AnimatorController.h"
#include "engine/core/Runtime.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

namespace {

using content::CharacterRig;
using engine::HumanBone;

// Builds characters through the factory and checks them first as still skeletons, then in motion.
// The early tests construct every look and examine bones, mesh extent and materials. The
// CharacterAnimation tests each get a fresh runtime with the first look, drive its animator by
// parameters or by state name, advance time in fixed frames and read bone transforms. A pose is
// only up to date after a step, so each of them steps between changing the animator and measuring.
constexpr float kFrame = 1.0f / 60;

// Adding 0.5 rounds to the nearest whole frame instead of cutting down: 0.8 s gives 48 frames even
// if the float division lands just under 48.
void stepSeconds(engine::Runtime& rt, float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i)
        rt.step(kFrame);
}

// Dereferences the bone and its parent unchecked, so call it only once the bone map has been found
// complete, as the loop over all bones does below.
std::string parentName(const CharacterRig& rig, HumanBone b) {
    return rig.bone(b)->parent()->sceneObject().name();
}

TEST(CharacterFactory, EveryLookBuildsAMappedHumanStandingOnItsFeet) {
    engine::Runtime rt;
    const auto& looks = content::characterLooks();
    ASSERT_GE(looks.size(), 3u);
    // Sets drop duplicates, so their sizes count distinct values. Names must be as many as the
    // looks, while heights may repeat as long as three different ones remain.
    std::set<std::string> names;
    std::set<float> heights;
    for (const auto& look : looks) {
        SCOPED_TRACE(look.name);
        names.insert(look.name);
        heights.insert(look.height);
        CharacterRig rig = content::makeCharacter(rt.activeScene(), look);
        ASSERT_TRUE(rig.root && rig.animator && rig.mover && rig.events);
        EXPECT_EQ(rig.root->name(), look.name);

        for (int i = 0; i < engine::kHumanBoneCount; ++i) {
            const auto b = static_cast<HumanBone>(i);
            // Stops the test at a missing bone, because the checks that follow dereference the
            // bones.
            ASSERT_NE(rig.bone(b), nullptr) << engine::humanBoneName(b);
            EXPECT_EQ(rig.bone(b)->sceneObject().name(), engine::humanBoneName(b));
            // The rig's own table and the animator's map must lead to the same transform, or a
            // test reading one would not see what the animator moves in the other.
            EXPECT_EQ(rig.animator->getBoneTransform(b), rig.bone(b)) << engine::humanBoneName(b);
        }
        EXPECT_EQ(rig.bone(HumanBone::Hips)->parent(), &rig.root->transform());
        EXPECT_EQ(parentName(rig, HumanBone::Head), "Neck");
        EXPECT_EQ(parentName(rig, HumanBone::Neck), "Chest");
        EXPECT_EQ(parentName(rig, HumanBone::Chest), "Spine");
        EXPECT_EQ(parentName(rig, HumanBone::LeftUpperArm), "LeftShoulder");
        EXPECT_EQ(rig.bone(HumanBone::RightUpperArm)->parent()->parent(),
                  rig.bone(HumanBone::Chest));
        EXPECT_EQ(parentName(rig, HumanBone::RightIndexDistal), "RightIndexIntermediate");
        EXPECT_EQ(parentName(rig, HumanBone::LeftThumbProximal), "LeftHand");
        EXPECT_EQ(parentName(rig, HumanBone::LeftFoot), "LeftLowerLeg");
        EXPECT_EQ(parentName(rig, HumanBone::RightUpperLeg), "Hips");
        // Left is -x in our world; a mirrored rig would swap the hands in every pose.
        EXPECT_LT(rig.bone(HumanBone::LeftHand)->position().x,
                  rig.bone(HumanBone::RightHand)->position().x);

        // The body spans the soles (the root's pivot) to the top of the head.
        float lowest = 1e9f, highest = -1e9f;
        for (auto* r : rig.root->getComponentsInChildren<engine::MeshRenderer>()) {
            for (const auto& p : r->mesh->positions) {
                // Vertices are stored in the space of their own renderer, so each is taken to
                // world space before its height can be compared with those of other parts.
                const float y = r->transform().transformPoint(p).y;
                lowest = std::min(lowest, y);
                highest = std::max(highest, y);
            }
        }
        EXPECT_NEAR(lowest, 0.0f, 0.02f);
        EXPECT_NEAR(highest, look.height, 0.08f);

        EXPECT_FLOAT_EQ(rig.mover->height, look.height);
        EXPECT_FLOAT_EQ(rig.mover->radius, look.moverRadius);
        // A centre at half the height puts the capsule's bottom at the soles: a height of 1.8 with
        // the centre at 0.9 spans 0 to 1.8.
        EXPECT_FLOAT_EQ(rig.mover->center.y, look.height * 0.5f);
    }
    EXPECT_EQ(names.size(), looks.size());
    EXPECT_GE(heights.size(), 3u) << "the characters should differ in build";
}

// Builds each look twice, once directly in the scene and once under a holder object, and compares
// materials by pointer. Equal contents would not be enough: both builds and the resource lookup
// must give the very same object.
TEST(CharacterFactory, EachCharacterSharesOneRegisteredMaterialAcrossBuilds) {
    engine::Runtime rt;
    std::set<engine::Material*> perLook;
    for (const auto& look : content::characterLooks()) {
        SCOPED_TRACE(look.name);
        CharacterRig a = content::makeCharacter(rt.activeScene(), look);
        engine::SceneObject& holder = rt.createObject("Holder");
        CharacterRig b = content::makeCharacter(holder, look); // as the garage builds it

        ASSERT_TRUE(a.material);
        EXPECT_EQ(a.material->shader(), "Standard");
        EXPECT_EQ(a.material, b.material);
        EXPECT_EQ(rt.resources().load<engine::Material>("Characters/" + look.name + "Material"),
                  a.material);
        // One pointer per look is collected here; if two characters shared a material, the set
        // would end up smaller than the list of looks.
        perLook.insert(a.material.get());

        for (const CharacterRig* rig : {&a, &b}) {
            auto renderers = rig->root->getComponentsInChildren<engine::MeshRenderer>();
            ASSERT_GT(renderers.size(), 17u); // body, head, limbs and fingers
            for (auto* r : renderers) {
                EXPECT_EQ(r->sharedMaterial(), a.material) << r->sceneObject().name();
                // Checked as well as the shared pointer, so that a renderer carrying a private
                // material beside the shared one is also caught.
                EXPECT_FALSE(r->hasOwnMaterial());
            }
        }
    }
    EXPECT_EQ(perLook.size(), content::characterLooks().size());
}

// The runtime is declared before the rig because the rig is built in its active scene. Members are
// destroyed in reverse, so the rig's handles go before the objects they refer to.
class CharacterAnimation : public ::testing::Test {
protected:
    engine::Runtime rt;
    CharacterRig rig = content::makeCharacter(rt.activeScene(), content::characterLooks().front());
};

TEST_F(CharacterAnimation, ControllerDeclaresParametersAndStates) {
    const auto& ctl = *rig.animator->controller();
    // Looks a parameter up by name and returns a pointer into the controller's own list, or null
    // if there is none, which is why each use is preceded by a null check.
    auto param = [&](std::string_view name) {
        auto& ps = ctl.parameters();
        auto it = std::find_if(ps.begin(), ps.end(), [&](const auto& p) { return p.name == name; });
        return it == ps.end() ? nullptr : &*it;
    };
    ASSERT_NE(param("IsGrounded"), nullptr);
    EXPECT_EQ(param("IsGrounded")->type, engine::AnimatorParameterType::Bool);
    // Bool defaults are held as numbers, 1 for true. Starting grounded keeps a new character in
    // Locomotion instead of sending it straight into Jump.
    EXPECT_EQ(param("IsGrounded")->defaultValue, 1.0f);
    ASSERT_NE(param("Blend"), nullptr);
    EXPECT_EQ(param("Blend")->type, engine::AnimatorParameterType::Float);

    // Must stop the test on failure: a negative index cast to std::size_t on the next line would
    // become a huge one.
    ASSERT_GE(ctl.stateIndex("Locomotion"), 0);
    const auto& loco = ctl.states()[static_cast<std::size_t>(ctl.stateIndex("Locomotion"))];
    EXPECT_EQ(ctl.defaultState(), ctl.stateIndex("Locomotion"));
    EXPECT_EQ(loco.blendParameter, "Blend");
    ASSERT_EQ(loco.blend.size(), 2u);
    EXPECT_EQ(loco.blend[0].clip->name(), "Idle");
    EXPECT_EQ(loco.blend[1].clip->name(), "Walk");
    EXPECT_GE(ctl.stateIndex("Jump"), 0);
    EXPECT_GE(ctl.stateIndex("Oley"), 0);
    EXPECT_GE(ctl.stateIndex("Sit"), 0);
}

TEST_F(CharacterAnimation, LeavingTheGroundJumpsAndLandingReturnsToLocomotion) {
    // One frame in the default state first, so that the jump is seen as a transition out of
    // Locomotion.
    rt.step(kFrame);
    EXPECT_TRUE(rig.animator->isInState("Locomotion"));
    rig.animator->setBool("IsGrounded", false);
    stepSeconds(rt, 0.5f);
    EXPECT_TRUE(rig.animator->isInState("Jump"));
    EXPECT_GT(engine::Quaternion::angle(rig.bone(HumanBone::LeftUpperLeg)->localRotation(), {}),
              25.0f)
        << "knees tucked up";
    // Seen from behind, as the follow camera sees it: both hands over the head and the feet
    // at different heights, nothing like the arms-out standing pose of the bare skeleton.
    const float head = rig.bone(HumanBone::Head)->position().y;
    EXPECT_GT(rig.bone(HumanBone::LeftHand)->position().y, head);
    EXPECT_GT(rig.bone(HumanBone::RightHand)->position().y, head);
    EXPECT_GT(std::abs(rig.bone(HumanBone::LeftFoot)->position().y -
                       rig.bone(HumanBone::RightFoot)->position().y),
              0.1f);
    rig.animator->setBool("IsGrounded", true);
    // The 18 frames have to cover the whole way back, as the state is checked right after them.
    stepSeconds(rt, 0.3f);
    EXPECT_TRUE(rig.animator->isInState("Locomotion"));
}

TEST_F(CharacterAnimation, WalkSwingsTheLegsAndIdleKeepsThemStill) {
    // The widest swing of the left thigh over one second of play at a steady Blend.
    auto legSwing = [&](float blend) {
        rig.animator->setFloat("Blend", blend);
        // Lets the pose settle at the new Blend before sampling; otherwise the change from the
        // previous call's value would count as swing.
        stepSeconds(rt, 0.5f);
        std::vector<engine::Quaternion> samples;
        for (int i = 0; i < 60; ++i) {
            rt.step(kFrame);
            samples.push_back(rig.bone(HumanBone::LeftUpperLeg)->localRotation());
        }
        // Compares every sample with every other, 60 * 60 pairs, rather than the first with the
        // last, which could be nearly equal after a full cycle. A thigh going from 20 degrees
        // forward to 20 back gives 40.
        float widest = 0;
        for (const auto& a : samples)
            for (const auto& b : samples)
                widest = std::max(widest, engine::Quaternion::angle(a, b));
        return widest;
    };
    // Blend keeps its value between calls, so the three run in this order on one animator: still,
    // full walk, then halfway, where the swing may be smaller but must not vanish.
    EXPECT_LT(legSwing(0), 3.0f);
    EXPECT_GT(legSwing(1), 35.0f);
    EXPECT_GT(legSwing(0.5f), 15.0f);
}

TEST_F(CharacterAnimation, CheerRaisesTheArmsAndFiresItsEndEventOnce) {
    int ends = 0;
    rig.events->onCheerEnd = [&] { ++ends; };
    // Lets the animator start up in its default state before play() switches it to the cheer.
    rt.step(kFrame);
    rig.animator->play("Oley");
    stepSeconds(rt, 0.8f);
    EXPECT_GT(rig.bone(HumanBone::LeftHand)->position().y, rig.bone(HumanBone::Head)->position().y);
    EXPECT_GT(rig.bone(HumanBone::RightHand)->position().y,
              rig.bone(HumanBone::Head)->position().y);
    // At 0.8 s the arms are up but the clip must not have ended. After 2.5 s more the count has to
    // be exactly 1, which rules out both a lost event and one fired again on later frames.
    EXPECT_EQ(ends, 0);
    stepSeconds(rt, 2.5f);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(rig.animator->isInState("Locomotion"));
}

TEST_F(CharacterAnimation, ClonedCharacterRelaysItsOwnCheerEnd) {
    int originalEnds = 0, cloneEnds = 0;
    // Set before cloning, so that a clone still calling the original's handler, or relaying
    // through the original's component, shows up in originalEnds.
    rig.events->onCheerEnd = [&] { ++originalEnds; };
    engine::SceneObject& copy = rt.instantiate(*rig.root);
    auto* events = copy.getComponent<content::CharacterEvents>();
    auto* animator = copy.getComponent<engine::Animator>();
    ASSERT_TRUE(events && animator);
    // Gives the clone a handler of its own; only the clone's animator is played, so only this
    // counter may move.
    events->onCheerEnd = [&] { ++cloneEnds; };
    rt.step(kFrame);
    animator->play("Oley");
    stepSeconds(rt, 2.0f);
    EXPECT_EQ(cloneEnds, 1);
    EXPECT_EQ(originalEnds, 0);
}

} // namespace

namespace {

/// What a driver figure's IK does: hands and feet to goals, the head towards a target.
class DriverGrip : public engine::Component {
    VQ_COMPONENT(DriverGrip)
public:
    // Indexed by the value of IKGoal: whoever fills it must keep the enum's order, which the test
    // below writes as left foot, right foot, left hand, right hand.
    std::array<engine::Vector3, engine::kIKGoalCount> goals{};
    engine::Vector3 lookAt;

    // Sets weights and targets anew on each pass. Weight 1 asks for the goal itself rather than a
    // mix with the animated pose, so the limb ends can be held to a tight distance. The pass
    // argument is not used.
    void onIKPass(int) override {
        auto* a = sceneObject().getComponent<engine::Animator>();
        for (int i = 0; i < engine::kIKGoalCount; ++i) {
            const auto g = static_cast<engine::IKGoal>(i);
            a->setIKPositionWeight(g, 1);
            a->setIKPosition(g, goals[static_cast<std::size_t>(i)]);
        }
        a->setLookAtWeight(1, 0, 1, 0, 0.5f);
        a->setLookAtPosition(lookAt);
    }
};

} // namespace

// Measures the plain seated pose first, derives the goals from it, and only then adds DriverGrip,
// so the goals are fixed points that do not move along with the limbs they pull.
TEST_F(CharacterAnimation, SeatedDriverReachesWheelAndPedalsWithIK) {
    rig.animator->play("Sit");
    rt.step(kFrame);
    auto at = [&](HumanBone b) { return rig.bone(b)->position(); };
    const engine::Vector3 hips = at(HumanBone::Hips);
    EXPECT_LT(hips.y, content::layoutOf(content::characterLooks().front()).hipsY - 0.3f)
        << "seated";
    EXPECT_GT(at(HumanBone::LeftLowerLeg).z, hips.z + 0.3f) << "knees forward";

    // A wheel in front of the chest, pedals ahead of the feet, a look target off to the right.
    const engine::Vector3 chest = at(HumanBone::Chest);
    const engine::Vector3 leftFoot = at(HumanBone::LeftFoot), rightFoot = at(HumanBone::RightFoot);
    auto& grip = rig.root->addComponent<DriverGrip>();
    // The feet go 2 cm up and 8 cm forward from where they rest, and the hands to two points 34 cm
    // apart and 42 cm ahead of the chest, near enough for the limbs to reach.
    grip.goals = {leftFoot + engine::Vector3{0, 0.02f, 0.08f},
                  rightFoot + engine::Vector3{0, 0.02f, 0.08f},
                  chest + engine::Vector3{-0.17f, 0.12f, 0.42f},
                  chest + engine::Vector3{0.17f, 0.12f, 0.42f}};
    // Equal offsets to the right and ahead, level with the head, place the target 45 degrees to
    // the side; the check at the end asks for more than 20 degrees of turn.
    grip.lookAt = at(HumanBone::Head) + engine::Vector3{2, 0, 2};
    const engine::Quaternion headBefore = rig.bone(HumanBone::Head)->rotation();
    rt.step(kFrame);

    // Must stay in the same order as grip.goals, since the loop pairs the two by index.
    const HumanBone ends[] = {HumanBone::LeftFoot, HumanBone::RightFoot, HumanBone::LeftHand,
                              HumanBone::RightHand};
    for (int i = 0; i < 4; ++i)
        EXPECT_LT(engine::Vector3::distance(at(ends[i]), grip.goals[static_cast<std::size_t>(i)]),
                  0.02f)
            << engine::humanBoneName(ends[i]);
    EXPECT_GT(engine::Quaternion::angle(headBefore, rig.bone(HumanBone::Head)->rotation()), 20.0f);
}
