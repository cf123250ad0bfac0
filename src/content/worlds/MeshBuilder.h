// MeshBuilder: gathers many small placed and tinted pieces (boxes, cones, quads, other
// meshes) into one mesh, so a whole category of scenery is one draw call. Pieces carry
// per-vertex colours; faces can be flat (own vertices, low-poly look) and boxes can map
// their UVs in metres so a window or brick texture tiles by size.
#pragma once

#include "engine/render/Mesh.h"

#include <string>

namespace content::worlds {

class MeshBuilder {
public:
    explicit MeshBuilder(std::string name)
        : mesh_(std::make_shared<engine::Mesh>(std::move(name))) {}

    /// A copy of `part` placed by `placement`, every vertex tinted `color` (times its own).
    void add(const engine::Mesh& part, const engine::Matrix4& placement, engine::Color color);
    /// A flat quad; corners as seen from its front, normal from the winding.
    void quad(engine::Vector3 bl, engine::Vector3 br, engine::Vector3 tl, engine::Vector3 tr,
              engine::Color color, engine::Vector2 uv0 = {0, 0}, engine::Vector2 uv1 = {1, 1});
    /// A flat triangle (clockwise seen from the front), one colour.
    void triangle(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c, engine::Color color,
                  engine::Vector2 ua = {0, 0}, engine::Vector2 ub = {1, 0},
                  engine::Vector2 uc = {0, 1});
    /// A box standing on `base` (centre of its bottom face), turned `yawDeg` about y. Side
    /// UVs run `uvPerMetre` repeats per metre (u along the face, v up); top and bottom use
    /// the single UV `capUv` when `capUv.x >= 0`, else they are mapped in metres too.
    void box(engine::Vector3 base, engine::Vector3 size, float yawDeg, engine::Color color,
             engine::Vector2 uvPerMetre = {1, 1}, engine::Vector2 capUv = {-1, -1});
    /// A box given by its centre and full rotation (UVs 0..1 per face).
    void box(engine::Vector3 centre, engine::Vector3 size, engine::Quaternion rotation,
             engine::Color color);
    /// An upright cone or frustum from `base` up `height`; flat-shaded sides, `segments` round,
    /// a frustum closed by a flat top (UVs laid flat across it) unless `openTop`.
    void cone(engine::Vector3 base, float radiusBottom, float radiusTop, float height, int segments,
              engine::Color color, float yawDeg = 0, bool openTop = false);
    /// A rough rock: a squashed, jittered low-poly ball, flat-shaded; `segments` round and
    /// `rings` from pole to pole.
    void rock(engine::Vector3 centre, engine::Vector3 size, engine::Color color, unsigned seed,
              int segments = 7, int rings = 4);

    std::size_t triangleCount() const { return mesh_->triangleCount(); }
    bool empty() const { return mesh_->triangles.empty(); }
    engine::Mesh& mesh() { return *mesh_; }
    /// The built mesh (marked changed); the builder starts again empty under the same name.
    engine::MeshPtr finish();

private:
    engine::MeshPtr mesh_;
};

} // namespace content::worlds
