#include "game/paint/ModelViewControls.h"

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "game/paint/TexturePainter.h"

namespace game {

using namespace engine;

namespace {

constexpr float kReferenceRate = 60; // frames per second the turning speed is given for

// Below `min` gives min, above `max` gives max, checked in that order, so limits given the
// wrong way round still give a value instead of undefined behaviour.
float clampTo(float v, float min, float max) {
    if (v < min)
        return min;
    if (v > max)
        return max;
    return v;
}

bool moving(const Touch& t) {
    return t.phase == TouchPhase::Moved;
}

} // namespace

float ModelViewControls::ClampAngle(float angle, float min, float max) {
    if (angle < -360)
        angle += 360;
    if (angle > 360)
        angle -= 360;
    return clampTo(angle, min, max);
}

void ModelViewControls::onStart() {
    currentDistance = clampTo(desiredDistance, minDistance, maxDistance);
}

void ModelViewControls::onUpdate() {
    SceneObject* pivot = targetObject.get();
    if (!pivot)
        return;
    const Input& input = runtime().service<Input>();
    const float width = static_cast<float>(Screen::width());
    const float height = static_cast<float>(Screen::height());
    if (input.touchCount() == 1) {
        const Touch t = input.getTouch(0);
        if (t.position.x > static_cast<float>(Screen::width() / 5) &&
            TexturePainter::isUseableCameraOrbit && t.deltaTime > 0) {
            // sensitivity x (screens per second) is the turn of one 60 Hz frame of finger
            // movement; scaled by the frames the move took, the turn follows the finger's
            // path the same way at any frame rate.
            const float frames = t.deltaTime * kReferenceRate;
            yDeg -= sensitivity * (t.deltaPosition.y / height) / t.deltaTime * frames;
            xDeg += sensitivity * (t.deltaPosition.x / width) / t.deltaTime * frames;
        }
    } else if (input.touchCount() >= 2) {
        const Touch a = input.getTouch(0), b = input.getTouch(1);
        if (moving(a) && moving(b)) {
            const float d = (a.position - b.position).magnitude() / width;
            if (lastDistance <= d)
                desiredDistance -= d * zoomSensitivity;
            else
                desiredDistance += d * zoomSensitivity;
            lastDistance = d;
        }
    }
    yDeg = ClampAngle(yDeg, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
    desiredRotation = Quaternion::euler(yDeg, xDeg, 0);
    Transform& pivotT = pivot->transform();
    rotation = Quaternion::slerp(pivotT.rotation(), desiredRotation, 0.05f);
    pivotT.setRotation(desiredRotation);
    desiredDistance = clampTo(desiredDistance, minDistance, maxDistance);
    currentDistance += (desiredDistance - currentDistance) * 0.05f;
    position = pivotT.position() - rotation * Vector3::forward() * currentDistance;
    if (SceneObject* cam = camObject.get()) {
        Transform& camT = cam->transform();
        camT.setPosition(Vector3::lerp(camT.position(), position, 0.1f));
    }
}

void ModelViewControls::describe(FieldList& f) {
    f.add("yMinLimit", yMinLimit);
    f.add("yMaxLimit", yMaxLimit);
    f.add("yDeg", yDeg);
    f.add("xDeg", xDeg);
    f.add("currentDistance", currentDistance);
    f.add("desiredDistance", desiredDistance);
    f.add("maxDistance", maxDistance);
    f.add("minDistance", minDistance);
    f.add("position", position);
    f.add("targetObject", targetObject);
    f.add("camObject", camObject);
    f.add("sensitivity", sensitivity);
    f.add("zoomSensitivity", zoomSensitivity);
    f.add("lastDistance", lastDistance);
}

} // namespace game
