// Low-poly scenery pieces appended to mesh builders: trees, palms, cacti, street lamps.
// Trunks go to a bark-textured builder, everything else to a vertex-coloured one, so a
// forest of hundreds of trees is two draw calls.
#pragma once

#include "content/worlds/MeshBuilder.h"

namespace engine {
class SceneObject;
}

namespace content::worlds::props {

/// Where the props' colliders go: upright box colliders on one static object, so a car hits
/// a trunk, a lamp post or a bench as it hits a wall (and the follow camera sees it).
class Solids {
public:
    explicit Solids(engine::SceneObject& holder) : holder_(&holder) {}
    /// A box `width` x `depth` across and `height` tall standing on `base`.
    void upright(engine::Vector3 base, float width, float depth, float height);

private:
    engine::SceneObject* holder_;
};

/// A pine: trunk and three stacked cones; `snow` caps the cones white.
void pine(MeshBuilder& leaves, MeshBuilder& trunks, engine::Vector3 base, float height,
          engine::Color green, bool snow, float yawDeg, Solids* solids = nullptr);
/// A leafy tree: trunk and a cluster of two or three low-poly balls.
void leafy(MeshBuilder& leaves, MeshBuilder& trunks, engine::Vector3 base, float height,
           engine::Color green, unsigned seed, Solids* solids = nullptr);
/// A palm: a leaning segmented trunk and a crown of drooping fronds.
void palm(MeshBuilder& leaves, MeshBuilder& trunks, engine::Vector3 base, float height,
          float yawDeg, Solids* solids = nullptr);
/// A saguaro-like cactus with one or two arms.
void cactus(MeshBuilder& b, engine::Vector3 base, float height, unsigned seed,
            Solids* solids = nullptr);
/// A street lamp: pole, arm and a glowing head pointing along `yawDeg`. Returns the centre of
/// the head's glowing underside.
engine::Vector3 streetLamp(MeshBuilder& b, engine::Vector3 base, float yawDeg,
                           Solids* solids = nullptr);
/// A park bench facing along `yawDeg`.
void bench(MeshBuilder& b, engine::Vector3 base, float yawDeg, Solids* solids = nullptr);

} // namespace content::worlds::props
