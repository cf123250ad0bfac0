// Builds the game's walking characters in code: a jointed humanoid skeleton of scene
// objects (bones named after the humanoid bones, plus "LeftShoulder"/"RightShoulder"),
// rigid low-poly body parts on the bones, one shared material, an Animator playing the
// character state machine (CharacterAnimations.h), a CharacterEvents relay and a
// CapsuleMover sized to the body. The root's pivot is at the feet and it faces +z.
//
// The material is registered as "Characters/<Name>Material" on first use and every later
// build of the same look (in any scene) shares that one object, so a change made to it in
// the selection scene shows on the character in the garage and the maps.
#pragma once

#include "content/characters/CharacterEvents.h"
#include "content/characters/CharacterLook.h"
#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/physics/CapsuleMover.h"
#include "engine/render/Material.h"

#include <array>
#include <string>

namespace engine {
class Runtime;
class Scene;
class SceneObject;
class Transform;
} // namespace engine

namespace content {

struct CharacterRig {
    engine::Ref<engine::SceneObject> root;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::CapsuleMover> mover;
    engine::Ref<CharacterEvents> events;
    engine::MaterialPtr material;
    /// The bone map, indexed by engine::HumanBone (every bone is mapped).
    std::array<engine::Ref<engine::SceneObject>, engine::kHumanBoneCount> bones;

    engine::Transform* bone(engine::HumanBone b) const;
};

/// A character as a root object of the scene, named after the look.
CharacterRig makeCharacter(engine::Scene& scene, const CharacterLook& look);
/// A character as a child of `parent` (a character holder), named after the look.
CharacterRig makeCharacter(engine::SceneObject& parent, const CharacterLook& look);

/// A character for a car's seat, as a child of `parent`: no capsule mover (the car carries
/// it, and a mover's collider inside the car would push against the car's own body), the
/// animator playing "Sit". `rig.mover` is empty.
CharacterRig makeSeatedCharacter(engine::SceneObject& parent, const CharacterLook& look);

/// "Characters/<Name>Material".
std::string characterMaterialPath(const CharacterLook& look);
/// The look's shared material: shader "Standard", colour white, the outfit texture. Made and
/// registered in the runtime's resources on the first call, the same object afterwards.
engine::MaterialPtr characterMaterial(engine::Runtime& runtime, const CharacterLook& look);

} // namespace content
