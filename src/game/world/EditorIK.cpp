/*
 * Poses the figure in two stages. The update step reads the steering and eases the look target
 * sideways; the IK pass then feeds weights, goals, look-at position and fixed bone rotations to
 * the animator. The four goals are addressed by an index from 0 to 3, in the order left foot,
 * right foot, left hand, right hand, and the names, the weights and the casts to IKGoal all rely
 * on that order. onStart looks up the animator and the car and fills in missing goals before
 * either stage needs them.
 */
#include "game/world/EditorIK.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "vehicle/VehicleController.h"

#include <algorithm>
#include <array>

namespace game {

using namespace engine;

namespace {

// One fixed local rotation, applied as it stands in each IK pass, without blending with the
// animated one.
struct BonePose {
    HumanBone bone;
    float x, y, z; // Euler degrees
};

// The hands' grip on the wheel and the seated back; ring and little fingers and the other
// thumb bones keep their animated rotation.
constexpr std::array<BonePose, 15> kBonePoses{{
    {HumanBone::LeftIndexProximal, 95.79f, -1.17f, -3.71f},
    {HumanBone::LeftIndexIntermediate, 42.92f, -6.69f, -3.05f},
    {HumanBone::LeftIndexDistal, 86, -1.2f, 0.18f},
    {HumanBone::LeftMiddleProximal, 22.68f, 60.99f, 16.48f},
    {HumanBone::LeftMiddleIntermediate, -13.47f, -8.18f, -7.6f},
    {HumanBone::LeftMiddleDistal, -4.29f, -1.45f, 3.3f},
    {HumanBone::RightIndexProximal, 95.79f, -1.17f, -3.71f},
    {HumanBone::RightIndexIntermediate, 42.92f, -6.69f, -3.05f},
    {HumanBone::RightIndexDistal, 86, -1.2f, 0.18f},
    {HumanBone::RightMiddleProximal, 22.68f, 60.99f, 16.48f},
    {HumanBone::RightMiddleIntermediate, -13.47f, -8.18f, -7.6f},
    {HumanBone::RightMiddleDistal, -4.29f, -1.45f, 3.3f},
    {HumanBone::LeftThumbProximal, 36.91f, -3.22f, -44.19f},
    {HumanBone::RightThumbProximal, 30.46f, 18.35f, 52.14f},
    {HumanBone::Spine, -24.09f, 0.04f, -0.095f},
}};

// Indexed like goal(), so entry 2 names the object that becomes leftHandIKGoal.
constexpr std::array<const char*, kIKGoalCount> kGoalNames{"LeftFootGoal", "RightFootGoal",
                                                           "LeftHandGoal", "RightHandGoal"};

} // namespace

// Returns the reference itself, so that onStart can assign a new object through it. Anything other
// than 0, 1 or 2 lands on the right hand.
Ref<SceneObject>& EditorIK::goal(int index) {
    switch (index) {
    case 0:
        return leftFootIKGoal;
    case 1:
        return rightFootIKGoal;
    case 2:
        return leftHandIKGoal;
    default:
        return rightHandIKGoal;
    }
}

// The index must be 0 to 3: unlike goal(), the array has no fallback, and another value would read
// outside it.
float EditorIK::positionWeight(int index) const {
    const float w[] = {leftFootPositionWeight, rightFootPositionWeight, leftHandPositionWeight,
                       rightHandPositionWeight};
    return w[index];
}

float EditorIK::rotationWeight(int index) const {
    const float w[] = {leftFootRotationWeight, rightFootRotationWeight, leftHandRotationWeight,
                       rightHandRotationWeight};
    return w[index];
}

SceneObject& EditorIK::CreateIKGoal(const std::string& name) {
    Runtime& rt = runtime();
    // The batch lives until the method returns, so it spans the object's creation and both added
    // components.
    Runtime::ActivationBatch batch(rt);
    SceneObject& o = rt.createObject(name);
    o.transform().setPosition(Vector3::zero());
    o.transform().setLocalScale({0.05f, 0.05f, 0.05f});
    // The runtime's standard sphere: one mesh for every goal, radius 0.5 before scaling.
    MeshPtr sphere = rt.resources().load<Mesh>("Primitives/Sphere");
    // The first goal to find no sphere builds and registers it, and later goals load that one.
    // After scaling, the radius is 0.5 * 0.05 = 0.025.
    if (!sphere) {
        sphere = primitives::sphere(0.5f);
        rt.resources().add<Mesh>("Primitives/Sphere", sphere);
    }
    // The mesh pointer is moved away here, so this must stay after the call that registers it.
    // Each goal gets its own material, named after the goal.
    o.addComponent<MeshRenderer>(std::move(sphere),
                                 std::make_shared<Material>("Standard", Color::white(), name));
    o.addComponent<SphereCollider>();
    return o;
}

void EditorIK::onStart() {
    animator = sceneObject().getComponent<Animator>();
    carController = transform().root().sceneObject().getComponent<vehicle::VehicleController>();
    if (!carController)
        log::warning("EditorIK on " + sceneObject().name() +
                     ": no car controller on its root; the look keeps steerInput");
    // Goals already assigned by the scene are kept; only the empty ones get a new sphere, which
    // starts at the world origin.
    for (int i = 0; i < kIKGoalCount; ++i)
        if (!goal(i))
            goal(i) = &CreateIKGoal(kGoalNames[static_cast<std::size_t>(i)]);
}

void EditorIK::onUpdate() {
    // A step of zero seconds adds no playing time to the animation.
    if (Animator* a = animator.get())
        a->update(0);
    LookPosCalculate();
}

void EditorIK::LookPosCalculate() {
    // Without a car the previous steerInput stays, and the look target still eases towards it.
    if (vehicle::VehicleController* car = carController.get())
        steerInput = car->steeringInput();
    SceneObject* look = LookPos.get();
    if (!look)
        return;
    // Only x moves, so y and z stay exactly as they are.
    const float t = std::clamp(runtime().time().deltaTime(), 0.0f, 1.0f);
    Vector3 p = look->transform().localPosition();
    // With frames of 0.02 s and the steering going from 0 to 1, x is 0.02 after the first frame
    // and about 0.64 after a second. The clamp on t makes a frame longer than a second land on the
    // steering value and not overshoot it.
    p.x = math::lerp(p.x, steerInput, t);
    look->transform().setLocalPosition(p);
}

void EditorIK::onIKPass(int /*layer*/) {
    Animator* a = animator.get();
    if (!a)
        return;
    // The weights are passed on in both modes, also when enabledIK is off and the goals only
    // follow the limbs.
    for (int i = 0; i < kIKGoalCount; ++i)
        a->setIKPositionWeight(static_cast<IKGoal>(i), positionWeight(i));
    for (int i = 0; i < kIKGoalCount; ++i)
        a->setIKRotationWeight(static_cast<IKGoal>(i), rotationWeight(i));
    for (int i = 0; i < kIKGoalCount; ++i) {
        SceneObject* g = goal(i).get();
        if (!g)
            continue;
        const IKGoal id = static_cast<IKGoal>(i);
        // This flag decides which way the data flows: from the goal objects into the animator, or
        // from the animator back into the goal objects. The second way overwrites any placement
        // the goals had.
        if (enabledIK) {
            a->setIKPosition(id, g->transform().position());
            a->setIKRotation(id, g->transform().rotation());
        } else {
            g->transform().setPosition(a->getIKPosition(id));
            g->transform().setRotation(a->getIKRotation(id));
        }
    }
    a->setLookAtWeight(1, 0, 1, 0, 0.5f);
    if (SceneObject* look = LookPos.get())
        a->setLookAtPosition(look->transform().position());
    BonesRotation();
}

void EditorIK::BonesRotation() {
    // Checked again here because the method is public and can be called without onIKPass.
    Animator* a = animator.get();
    if (!a)
        return;
    for (const BonePose& p : kBonePoses)
        a->setBoneLocalRotation(p.bone, Quaternion::euler(p.x, p.y, p.z));
}

// onStart replaces animator and carController with what it looks up, so values given to those two
// fields do not outlast the first frame.
void EditorIK::describe(FieldList& f) {
    f.add("animator", animator);
    f.add("enabledIK", enabledIK);
    f.add("leftFootIKGoal", leftFootIKGoal);
    f.add("rightFootIKGoal", rightFootIKGoal);
    f.add("leftHandIKGoal", leftHandIKGoal);
    f.add("rightHandIKGoal", rightHandIKGoal);
    f.add("leftFootPositionWeight", leftFootPositionWeight);
    f.add("rightFootPositionWeight", rightFootPositionWeight);
    f.add("leftHandPositionWeight", leftHandPositionWeight);
    f.add("rightHandPositionWeight", rightHandPositionWeight);
    f.add("leftFootRotationWeight", leftFootRotationWeight);
    f.add("rightFootRotationWeight", rightFootRotationWeight);
    f.add("leftHandRotationWeight", leftHandRotationWeight);
    f.add("rightHandRotationWeight", rightHandRotationWeight);
    f.add("LookPos", LookPos);
    f.add("steerInput", steerInput);
    f.add("carController", carController);
}

} // namespace game
