// The driver: every car template carries a "Driver" holder with one seated figure per
// selectable character (inactive), each posed by EditorIK with its hands on the
// "SteeringWheel" grips, its feet on the "Pedals" and its head turning with the steering.
// The holder's Characters component keeps only the chosen character when the car is spawned
// in a map, so the character picked on the selection stage drives.
#pragma once

namespace engine {
class SceneObject;
}

namespace content {

inline constexpr const char* kDriverHolderName = "Driver";
/// An inactive camera in the car showing the driver's hands on the wheel from close by.
inline constexpr const char* kDriverViewName = "DriverView";

/// Adds the holder and its figures under `carRoot`, which must already have its
/// "SteeringWheel" (with "LeftHandGrip"/"RightHandGrip"), "DriverSeat" and "Pedals".
void addDriverFigures(engine::SceneObject& carRoot);

} // namespace content
