// Textures of the environments, painted in code (rows bottom first, all tileable and at
// most 256 x 256). Ground detail textures are light and nearly grey so that the terrain's
// vertex colours give the hue (grass, dirt, snow, rock) and the texture adds the grain.
#pragma once

#include "engine/render/Texture.h"

namespace content::worlds::textures {

/// Blades and speckles, light green-grey.
engine::TexturePtr grassDetail();
/// Wind ripples in warm light sand.
engine::TexturePtr sandDetail();
/// Soft white with faint blue sparkle and drifts.
engine::TexturePtr snowDetail();
/// A road seen from above, u across the road and v along it: dark asphalt, white edge lines
/// near u = 0.06 and 0.94, a dashed centre line at u = 0.5 (one dash per repeat of v).
/// The band u 0.15..0.4 is plain asphalt (crossings use it).
engine::TexturePtr asphaltRoad();
/// Square paving slabs with dark joints.
engine::TexturePtr paving();
/// One facade cell (4 m x 3.2 m of wall): light wall with a framed window of blue glass; the
/// pixel at (0.02, 0.02) is plain wall (used for roofs).
engine::TexturePtr windows();
/// Dark brown vertical bark.
engine::TexturePtr bark();
/// Gentle ripples for water surfaces, nearly white (the material gives the blue).
engine::TexturePtr waterRipples();
/// Grey concrete panels with joints (walls, garage floor).
engine::TexturePtr concrete();
/// Wooden planks running along v (fences, turntable).
engine::TexturePtr planks();

} // namespace content::worlds::textures
