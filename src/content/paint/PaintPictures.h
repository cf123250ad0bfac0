// The paint workshop's pictures, drawn by code: six brushes (white, shaped by alpha, tinted
// by the picker when stamped) and eight decals in their own colours, plus the cursor. Each
// is drawn once per run and kept in the resources ("Paint/Brushes/SoftRound").
#pragma once

#include "engine/render/Sprite.h"

#include <vector>

namespace engine {
class Resources;
}

namespace content {

/// Width of one brush stamp on the canvas at size 1, in canvas units (1 = the whole texture).
inline constexpr float kBrushWorldSize = 0.05f;
/// Width of one decal stamp at size 1.
inline constexpr float kDecalWorldSize = 0.14f;

/// Soft round, hard round, spray, stripe, star, dots.
std::vector<engine::SpritePtr> paintBrushes(engine::Resources& res);
/// Number 1, number 7, flames, star, stars, logo, checkers, lightning.
std::vector<engine::SpritePtr> paintDecals(engine::Resources& res);
/// A fat arrow pointing right, for the finger that points at the rewarded-video button.
engine::SpritePtr pointerSprite(engine::Resources& res);
/// A thin ring the size of a brush stamp.
engine::SpritePtr brushCursorSprite(engine::Resources& res);

} // namespace content
