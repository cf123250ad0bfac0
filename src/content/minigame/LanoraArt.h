// The lane mini-game's pictures, drawn in code on first use: the two cars seen from above,
// the round pieces to catch and the square ones to dodge (white, tinted per side), a piece
// of road, and the speaker icons of the sound switch.
#pragma once

#include "engine/render/Sprite.h"

namespace content::lanora {

/// World units per sprite: the cars are 1.5 x 2.7, the pieces 1.5 x 1.5, the road 10.8 x 20.
engine::SpritePtr carSprite(bool red);
engine::SpritePtr catchSprite();
engine::SpritePtr dodgeSprite();
engine::SpritePtr roadSprite();
engine::SpritePtr speakerSprite(bool on);

inline constexpr float kRoadPieceHeight = 20.0f;

} // namespace content::lanora
