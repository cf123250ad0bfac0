// The characters' animations, keyframed in code as local bone rotations (and the hips'
// height), and the state machine that plays them:
//   parameters  "IsGrounded" (bool, starts true), "Blend" (float, 0 standing .. 1 full walk)
//   "Locomotion" (default)  a blend of the clips "Idle" (Blend 0) and "Walk" (Blend 1)
//   "Jump"                  entered when IsGrounded turns false, left when it turns true
//   "Oley"                  the cheer, played by name; fires kCheerEndEvent as it ends and
//                           goes back to "Locomotion"
//   "Sit"                   seated at a car's wheel, played by name (a driver figure)
// Every bone's rest rotation is the identity: the skeleton stands with its arms hanging
// down, so a key is the bone's whole local rotation.
#pragma once

#include "engine/anim/AnimatorController.h"

#include <memory>

namespace content {

inline constexpr const char* kCheerEndEvent = "CheerEnd";

/// The state machine for a character whose Hips bone rests `hipsY` above its feet and whose
/// thighs are `upperLeg` long.
std::shared_ptr<engine::AnimatorController> makeCharacterController(float hipsY, float upperLeg);

} // namespace content
