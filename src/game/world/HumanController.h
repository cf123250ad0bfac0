// The on-foot character: a capsule mover driven by the joystick axes, turned to face where it
// walks relative to the camera, with gravity and a jump; it drives the character's animator
// ("IsGrounded", "Blend"). In the garage, walking into a car body picks that car for the maps
// and offers the select-car and paint buttons.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Material.h"

#include <string>
#include <vector>

namespace engine {
class CapsuleMover;
class Animator;
} // namespace engine

namespace game {

class HumanController : public engine::Component {
    VQ_COMPONENT(HumanController)
public:
    engine::Ref<engine::CapsuleMover> controller;
    engine::Ref<engine::Animator> HumanAnimator;
    engine::Ref<engine::SceneObject> _mainCameraTransform;
    engine::Ref<engine::SceneObject> _transform;
    float speed = 6.0f;
    float jumpSpeed = 8.0f;
    float gravity = 20.0f;
    engine::Vector3 inputVector;
    engine::Vector3 movementVector;
    std::string SceneName;
    engine::Ref<engine::SceneObject> SelectCar_Button;
    engine::Ref<engine::SceneObject> Paint_Button;
    engine::Ref<engine::SceneObject> CarSpawn_Obj;
    std::vector<std::string> carNames = {"", "", ""};

    // Class-wide: one value for the whole game, surviving scene changes.
    static inline int SelectedCar = 0;
    static inline bool JumpBool = false;
    static inline engine::MaterialPtr bodyMaterial;
    static inline engine::Ref<engine::SceneObject> carBody_Obj;

    /// Asks for a jump on the next grounded frame (the jump buttons call it).
    void Jump() { JumpBool = true; }
    /// Takes the names of the first three car templates of the CarSpawn on CarSpawn_Obj.
    void CarNameDetecting();

    void onStart() override;
    void onUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    void describe(engine::FieldList& f) override;
    static void describeClass(engine::FieldList& f);

private:
    bool reactsTo(const engine::Collider& other) const;
    void showCarButtons(bool shown);
};

} // namespace game
