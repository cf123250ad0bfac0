// The car's parts around the paintable body: wheel models (tyre, rim with spokes, hub),
// trim (bumpers, grille, mirrors, spoiler and scoop), lamps, window panes and the steering
// wheel the driver's hands hold. Low-poly meshes coloured per vertex.
#pragma once

#include "content/cars/CarBody.h"
#include "engine/render/Mesh.h"

namespace content {

/// A wheel lying along x, centred on its axle; the rim faces +x when `outerSide` is +1 and
/// -x when it is -1 (left wheels).
engine::MeshPtr makeWheelMesh(float radius, float width, engine::Color rim, float outerSide);
/// Bumpers, grille, mirrors and the model's extras, in car space.
engine::MeshPtr makeTrimMesh(const CarDesign& design, const CarBody& body);
/// Head and tail lamps (drawn unlit, so they glow), in car space.
engine::MeshPtr makeLampMesh(const CarDesign& design, const CarBody& body);
/// The dark window panes over the body, in car space.
engine::MeshPtr makeWindowMesh(const CarBody& body);
/// A steering wheel rim in its own space: a ring in the xy plane facing -z (the driver).
engine::MeshPtr makeSteeringWheelMesh(float radius);

} // namespace content
