/*
 * Builds a character as a tree of bone objects from the measurements of its look, then puts an
 * Animator, its event relay and, for walking characters, a blob shadow and a capsule mover on the
 * root. The public functions open an activation batch, create the root object and hand it to the
 * shared build step, which returns a rig of references to the parts. Materials and animator
 * controllers are kept in the runtime's resources under paths made from the look's name, so a
 * later character of the same name loads them instead of making them again.
 */
#include "content/characters/CharacterFactory.h"

#include "content/characters/CharacterAnimations.h"
#include "content/characters/CharacterMeshes.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/MeshRenderer.h"

namespace content {

using engine::HumanBone;
using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;
using B = HumanBone;

namespace {

// Creates the bone objects and records each in the rig. It keeps references to the rig and the
// look, so both must outlive it; here it is a temporary that lasts for one build call.
class SkeletonBuilder {
public:
    SkeletonBuilder(CharacterRig& rig, const CharacterLook& look,
                    const engine::MaterialPtr& material)
        : rig_(rig), look_(look), layout_(layoutOf(look)), material_(material) {}

    // Each offset is relative to the parent bone, so parents come first and a changed length moves
    // everything below it. Every HumanBone value must be created here, because the Animator
    // mapping later dereferences all of the rig's entries.
    void build(SceneObject& root) {
        const CharacterLayout& l = layout_;
        SceneObject& hips = bone(root, B::Hips, {0, l.hipsY, 0});
        SceneObject& spine = bone(hips, B::Spine, {0, l.spine, 0});
        SceneObject& chest = bone(spine, B::Chest, {0, l.chest, 0});
        SceneObject& neck = bone(chest, B::Neck, {0, l.neck, 0});
        bone(neck, B::Head, {0, l.headLift, 0});
        for (bool left : {true, false}) {
            const float side = left ? -1.0f : 1.0f;
            // The shoulder is a plain object outside the rig's bone table, so no clip turns it.
            // The arm therefore hangs shoulderX + armX to the side of the chest, the sum the
            // driver's reach calculation also uses.
            SceneObject& shoulder = chest.createChild(left ? "LeftShoulder" : "RightShoulder");
            shoulder.transform().setLocalPosition({side * l.shoulderX, l.shoulderY, 0});
            SceneObject& upper =
                bone(shoulder, left ? B::LeftUpperArm : B::RightUpperArm, {side * l.armX, 0, 0});
            SceneObject& lower =
                bone(upper, left ? B::LeftLowerArm : B::RightLowerArm, {0, -l.upperArm, 0});
            SceneObject& hand = bone(lower, left ? B::LeftHand : B::RightHand, {0, -l.lowerArm, 0});
            fingers(hand, left);

            SceneObject& thigh = bone(hips, left ? B::LeftUpperLeg : B::RightUpperLeg,
                                      {side * l.hipWidth, -l.hipJointDrop, 0});
            SceneObject& shin =
                bone(thigh, left ? B::LeftLowerLeg : B::RightLowerLeg, {0, -l.upperLeg, 0});
            bone(shin, left ? B::LeftFoot : B::RightFoot, {0, -l.lowerLeg, 0});
        }
    }

private:
    SceneObject& bone(SceneObject& parent, HumanBone b, Vector3 localPosition,
                      Quaternion localRotation = Quaternion::identity()) {
        SceneObject& o = parent.createChild(std::string(engine::humanBoneName(b)));
        o.transform().setLocalPosition(localPosition);
        o.transform().setLocalRotation(localRotation);
        // A part without a mesh gets no renderer, but the bone still exists and is recorded below.
        if (engine::MeshPtr mesh = makeBodyPart(b, look_, layout_))
            o.addComponent<engine::MeshRenderer>(std::move(mesh), material_);
        rig_.bones[static_cast<std::size_t>(b)] = engine::Ref<SceneObject>(o);
        return o;
    }

    /// The palm faces the body and the thumb points forward; the fingers rest slightly curled
    /// towards the palm.
    void fingers(SceneObject& hand, bool left) {
        const CharacterLayout& l = layout_;
        const float inward = left ? 1.0f : -1.0f; // towards the body, in the hand's space
        // A positive turn about z swings a finger hanging along -y towards +x, which is inward for
        // the left hand; the right hand needs the opposite sign.
        const float curl = 12 * inward;           // about z: the finger tips towards the palm
        // Relies on the enum listing each hand's fingers thumb first, with three consecutive
        // joints per finger: finger 2 takes first + 6 to first + 8.
        const int first = static_cast<int>(left ? B::LeftThumbProximal : B::RightThumbProximal);
        const float lengths[3] = {0.032f * l.s, 0.024f * l.s, 0.02f * l.s};
        const float across = 0.08f * l.s; // the palm's width, front to back
        for (int f = 0; f < 5; ++f) {
            const auto proximal = static_cast<HumanBone>(first + f * 3);
            Vector3 at;
            Quaternion rest;
            if (f == 0) {
                at = {inward * 0.012f, -0.025f * l.s, across * 0.5f};
                // The -30 about x swings the thumb forward, towards +z.
                rest = Quaternion::euler(-30, 0, curl * 1.2f);
            } else {
                // Spaces the four fingers evenly from front to back: at s = 1 their z is 0.03,
                // 0.01, -0.01 and -0.03.
                at = {0, -l.palm - 0.012f, across * (0.375f - 0.25f * static_cast<float>(f - 1))};
                rest = Quaternion::euler(0, 0, curl);
            }
            SceneObject& p = bone(hand, proximal, at, rest);
            const float scale = f == 0 ? 0.9f : f == 4 ? 0.8f : 1.0f;
            // Joint rotations add up along the chain, so a finger's last joint ends 12 + 12 + 8.4
            // = 32.4 degrees from the hand.
            SceneObject& m = bone(p, static_cast<HumanBone>(first + f * 3 + 1),
                                  {0, -lengths[0] * scale, 0}, Quaternion::euler(0, 0, curl));
            bone(m, static_cast<HumanBone>(first + f * 3 + 2), {0, -lengths[1] * scale, 0},
                 Quaternion::euler(0, 0, curl * 0.7f));
        }
    }

    CharacterRig& rig_;
    const CharacterLook& look_;
    CharacterLayout layout_;
    engine::MaterialPtr material_;
};

// The cached controller has the hip height and thigh length of the first look built under this
// name, so looks of different proportions need different names.
std::shared_ptr<engine::AnimatorController> characterController(engine::Runtime& rt,
                                                                const CharacterLook& look) {
    const std::string path = "Characters/" + look.name + "Controller";
    if (auto c = rt.resources().load<engine::AnimatorController>(path))
        return c;
    const CharacterLayout l = layoutOf(look);
    auto c = makeCharacterController(l.hipsY, l.upperLeg);
    rt.resources().add(path, c);
    return c;
}

// The skeleton must exist before the Animator's bones are mapped. With walks false the rig's mover
// stays unset.
CharacterRig build(SceneObject& root, const CharacterLook& look, bool walks = true) {
    engine::Runtime& rt = root.runtime();
    CharacterRig rig;
    rig.root = engine::Ref<SceneObject>(root);
    rig.material = characterMaterial(rt, look);
    SkeletonBuilder(rig, look, rig.material).build(root);

    auto& animator = root.addComponent<engine::Animator>();
    animator.setController(characterController(rt, look));
    for (int i = 0; i < engine::kHumanBoneCount; ++i)
        animator.mapBone(static_cast<HumanBone>(i),
                         rig.bones[static_cast<std::size_t>(i)]->transform());
    rig.animator = engine::Ref<engine::Animator>(animator);
    rig.events = engine::Ref<CharacterEvents>(root.addComponent<CharacterEvents>());
    if (!walks)
        return rig;

    auto& blob = root.addComponent<engine::BlobShadow>();
    blob.size = {look.moverRadius * 5.0f, look.moverRadius * 5.0f};

    auto& mover = root.addComponent<engine::CapsuleMover>();
    mover.height = look.height;
    mover.radius = look.moverRadius;
    // Half the height up, so the capsule stands on the root's floor rather than being centred on
    // it.
    mover.center = {0, look.height * 0.5f, 0};
    rig.mover = engine::Ref<engine::CapsuleMover>(mover);
    return rig;
}

} // namespace

// Gives null for a bone the rig does not hold.
engine::Transform* CharacterRig::bone(HumanBone b) const {
    SceneObject* o = bones[static_cast<std::size_t>(b)].get();
    return o ? &o->transform() : nullptr;
}

CharacterRig makeCharacter(engine::Scene& scene, const CharacterLook& look) {
    // Hooks wait until the whole character is set up (the mover's size, the bone map).
    engine::Runtime::ActivationBatch batch(scene.runtime());
    return build(scene.create(look.name), look);
}

CharacterRig makeCharacter(SceneObject& parent, const CharacterLook& look) {
    engine::Runtime::ActivationBatch batch(parent.runtime());
    return build(parent.createChild(look.name), look);
}

CharacterRig makeSeatedCharacter(SceneObject& parent, const CharacterLook& look) {
    engine::Runtime::ActivationBatch batch(parent.runtime());
    CharacterRig rig = build(parent.createChild(look.name), look, false);
    // Replaces the default locomotion state; no transition leaves "Sit", so the figure stays
    // seated.
    rig.animator->play("Sit");
    return rig;
}

std::string characterMaterialPath(const CharacterLook& look) {
    return "Characters/" + look.name + "Material";
}

// Characters with the same look name share this material, so the outfit texture is made only when
// the path is not yet stored.
engine::MaterialPtr characterMaterial(engine::Runtime& runtime, const CharacterLook& look) {
    const std::string path = characterMaterialPath(look);
    if (auto m = runtime.resources().load<engine::Material>(path))
        return m;
    auto m = std::make_shared<engine::Material>("Standard", engine::Color::white(),
                                                look.name + "Material");
    m->setMainTexture(makeOutfitTexture(look));
    runtime.resources().add(path, m);
    return m;
}

} // namespace content
