// Low-poly scenery pieces appended to mesh builders: trees, palms, cacti, street lamps.
// Trunks go to a bark-textured builder, everything else to a vertex-coloured one, so a
// forest of hundreds of trees is two draw calls.
#pragma once

#include "content/worlds/MeshBuilder.h"
#include "engine/render/Material.h"

namespace engine {
class Scene;
class SceneObject;
} // namespace engine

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

/// Light scenery that gives way to the car: each piece is its own object at `base` with its
/// own small mesh (drawn with `material`, so pieces of one kind still batch), a box collider
/// and a body that sleeps where it stands until something hits it. A car knocks it over and
/// loses a little speed; it settles where it falls and sleeps again. A new load of the map
/// puts it back. A street lamp gives the world position of its glowing head in `head`.
engine::SceneObject& looseStreetLamp(engine::Scene& scene, engine::Vector3 base, float yawDeg,
                                     engine::MaterialPtr material, engine::Vector3* head = nullptr);
engine::SceneObject& looseBench(engine::Scene& scene, engine::Vector3 base, float yawDeg,
                                engine::MaterialPtr material);
engine::SceneObject& looseCactus(engine::Scene& scene, engine::Vector3 base, float height,
                                 unsigned seed, engine::MaterialPtr material);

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
