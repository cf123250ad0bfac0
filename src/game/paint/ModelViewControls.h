// The paint workshop's orbit camera: one finger turns the pivot round the car (not while a
// painting touch is on, and never from the left fifth of the screen, where the paint
// controls are), two fingers zoom; the camera glides towards its place behind the pivot.
#pragma once

#include "engine/core/Component.h"

namespace game {

class ModelViewControls : public engine::Component {
    VQ_COMPONENT(ModelViewControls)
public:
    int yMinLimit = 0;
    int yMaxLimit = 80;
    engine::Quaternion desiredRotation;
    engine::Quaternion rotation;
    float yDeg = 15;
    float xDeg = 0;
    float currentDistance = 0;
    float desiredDistance = 1;
    float maxDistance = 4;
    float minDistance = 5;
    engine::Vector3 position;
    engine::Ref<engine::SceneObject> targetObject; // the pivot that is turned
    engine::Ref<engine::SceneObject> camObject;    // the camera that is moved
    float sensitivity = 7.5f;
    float zoomSensitivity = 0.125f;
    float lastDistance = 0;

    /// Brings the angle into -360..360, then into [min, max].
    static float ClampAngle(float angle, float min, float max);

    void onStart() override;
    void onUpdate() override;
    void describe(engine::FieldList& f) override;
};

} // namespace game
