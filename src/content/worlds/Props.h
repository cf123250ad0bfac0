// Low-poly scenery pieces appended to mesh builders: trees, palms, cacti, street lamps.
// Trunks go to a bark-textured builder, everything else to a vertex-coloured one, so a
// forest of hundreds of trees is two draw calls.
#pragma once

#include "content/worlds/MeshBuilder.h"

namespace content::worlds::props {

/// A pine: trunk and three stacked cones; `snow` caps the cones white.
void pine(MeshBuilder& leaves, MeshBuilder& trunks, engine::Vector3 base, float height,
          engine::Color green, bool snow, float yawDeg);
/// A leafy tree: trunk and a cluster of two or three low-poly balls.
void leafy(MeshBuilder& leaves, MeshBuilder& trunks, engine::Vector3 base, float height,
           engine::Color green, unsigned seed);
/// A palm: a leaning segmented trunk and a crown of drooping fronds.
void palm(MeshBuilder& leaves, MeshBuilder& trunks, engine::Vector3 base, float height,
          float yawDeg);
/// A saguaro-like cactus with one or two arms.
void cactus(MeshBuilder& b, engine::Vector3 base, float height, unsigned seed);
/// A street lamp: pole, arm and a glowing head pointing along `yawDeg`. Returns the centre of
/// the head's glowing underside.
engine::Vector3 streetLamp(MeshBuilder& b, engine::Vector3 base, float yawDeg);
/// A park bench facing along `yawDeg`.
void bench(MeshBuilder& b, engine::Vector3 base, float yawDeg);

} // namespace content::worlds::props
