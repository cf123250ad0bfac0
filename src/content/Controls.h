// The on-screen controls of the garage and the maps.
#pragma once

namespace engine {
class SceneObject;
}

namespace content {

struct WalkingControls {
    engine::SceneObject* root = nullptr; // "HumanControllers": joystick and "Jump"
    engine::SceneObject* selectCar = nullptr;
    engine::SceneObject* paint = nullptr;
};

/// Under `canvas`: "HumanControllers" (inactive until the walk starts) with the joystick, the
/// "Jump" button and the "SelectCar" and "Paint" buttons (hidden except at a car body).
WalkingControls addWalkingControls(engine::SceneObject& canvas);

/// Under `canvas`: "DrivingControls" with "Gas", "Brake", "Handbrake", "Gear", "SteerLeft",
/// "SteerRight" and the on-screen "SteeringWheel" (shown only when its switch is on).
engine::SceneObject& addDrivingControls(engine::SceneObject& canvas);

} // namespace content
