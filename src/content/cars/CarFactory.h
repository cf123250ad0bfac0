// The car factory: builds the drivable car templates ("Roadster", "Pickup", "Rally", "Van")
// and the parked cars the garage shows. A car is a root object named like its template with
// a "Body" child (paintable mesh, its mesh collider for the painter's rays and a trigger
// skirt the walking character steps into), window panes, trim and lamps, four wheel models
// under "Wheel Models", and, on templates, a Rigidbody, a VehicleController and the four
// VehicleWheels at "Wheel Colliders/Wheel_BL", "Wheel_FL", "Wheel_FR" and "Wheel_BR".
// Empties "SteeringWheel" (with "LeftHandGrip"/"RightHandGrip"), "DriverSeat",
// "PassengerSeat" and "Pedals" are where a driver figure's IK goals go.
//
// All cars of a model share one paint texture, registered as "Cars/<Model>Paint", so paint
// saved in the garage shows on the car the map spawns.
#pragma once

#include "content/cars/CarModel.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

#include <vector>

namespace engine {
class Runtime;
class Scene;
class SceneObject;
} // namespace engine

namespace content {

/// Tag of every drivable car template (and so of the car a map spawns).
inline constexpr const char* kPlayerCarTag = "PlayerCar";

/// The template of `model` (in the template store), registered as "Cars/<Model>"; its paint
/// texture is registered as "Cars/<Model>Paint". A second call returns the same template.
engine::SceneObject& makeCarTemplate(engine::Runtime& rt, CarModel model);
/// The four templates in template order (Roadster, Pickup, Rally, Van).
std::vector<engine::SceneObject*> makeCarTemplates(engine::Runtime& rt);

/// A parked car for the garage: a root object of `scene` named exactly like the template,
/// standing on y = `position.y`, turned `yawDeg` about y. No rigid body or vehicle parts
/// (it never drives) and no "PlayerCar" tag (that tag finds the one car being driven).
engine::SceneObject& makeParkedCar(engine::Scene& scene, CarModel model, engine::Vector3 position,
                                   float yawDeg);

/// The model's shared paint texture (made and registered on first use).
engine::TexturePtr carPaintTexture(engine::Runtime& rt, CarModel model);

} // namespace content
