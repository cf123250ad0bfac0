// A driver figure's pose on top of its animation: hands and feet pulled to four goal objects
// (or, with enabledIK off, the goals moved to where the animation puts the hands and feet),
// the head looking at a target that swings sideways with the car's steering, and fixed
// rotations for the index and middle fingers, the thumbs and the spine, so the hands close
// round the wheel and the back leans into the seat.
//
// The figure sits in the hierarchy of a car whose root carries the VehicleController. A
// figure whose root has none keeps its last steerInput (0 unless a scene sets it), logs one
// warning, and poses as usual.
#pragma once

#include "engine/core/Component.h"

#include <string>

namespace engine {
class Animator;
}
namespace vehicle {
class VehicleController;
}

namespace game {

class EditorIK : public engine::Component {
    VQ_COMPONENT(EditorIK)
public:
    /// The figure's animator; taken from the figure's own object on the first frame.
    engine::Ref<engine::Animator> animator;
    /// true: hands and feet follow the goals; false: the goals follow the animated hands and feet.
    bool enabledIK = false;
    engine::Ref<engine::SceneObject> leftFootIKGoal;
    engine::Ref<engine::SceneObject> rightFootIKGoal;
    engine::Ref<engine::SceneObject> leftHandIKGoal;
    engine::Ref<engine::SceneObject> rightHandIKGoal;
    float leftFootPositionWeight = 0;
    float rightFootPositionWeight = 0;
    float leftHandPositionWeight = 0;
    float rightHandPositionWeight = 0;
    float leftFootRotationWeight = 0;
    float rightFootRotationWeight = 0;
    float leftHandRotationWeight = 0;
    float rightHandRotationWeight = 0;
    /// The look-at target; its local x follows the steering.
    engine::Ref<engine::SceneObject> LookPos;
    /// The car's steering as last read: -1 full left .. 1 full right.
    float steerInput = 0;
    /// The car controller on the root of the figure's hierarchy; taken on the first frame.
    engine::Ref<vehicle::VehicleController> carController;

    /// A small sphere (scale 0.05, with its collider) named `name`, at the world origin,
    /// without a parent.
    engine::SceneObject& CreateIKGoal(const std::string& name);
    /// Eases the look target's local x towards the steering by the frame time.
    void LookPosCalculate();
    /// Sets the fixed finger, thumb and spine rotations (during the IK pass).
    void BonesRotation();

    void onStart() override;
    void onUpdate() override;
    void onIKPass(int layer) override;
    void describe(engine::FieldList& f) override;

private:
    engine::Ref<engine::SceneObject>& goal(int index);
    float positionWeight(int index) const;
    float rotationWeight(int index) const;
};

} // namespace game
