// The stamp pool: stamps the canvas no longer shows (baked, undone or cleared) wait here,
// inactive and off the canvas, for the next stamp to take them out again, so a finger
// painting a stamp a frame makes no new objects once the pool has filled.
//
// A stamp is one object with a sprite renderer, and the brush and decal templates differ
// only in their look, so one pool serves both: taking a stamp out sets everything a clone of
// its source would have (name, layer, sprite, colour, mirroring, order, place, turn, size,
// active, last among its siblings). A source of another shape gets a fresh clone.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

#include <cstddef>
#include <vector>

namespace engine {
class Runtime;
class Transform;
} // namespace engine

namespace game {

class StampPool {
public:
    /// A stamp that looks like `source` (a stamp template, or a stamp for its twin), last
    /// child of `container`: a waiting one when there is one, else a clone of `source`.
    engine::SceneObject& take(engine::Runtime& rt, const engine::SceneObject& source,
                              engine::Transform& container);
    /// Takes `stamp` off the canvas to wait, inactive, under `parking`.
    void give(engine::SceneObject& stamp, engine::SceneObject& parking);
    /// Room for `stamps` waiting at once without the list growing.
    void reserve(std::size_t stamps) { idle_.reserve(stamps); }
    /// Stamps waiting (those destroyed meanwhile, with their scene, not counted).
    std::size_t waiting() const;

private:
    std::vector<engine::Ref<engine::SceneObject>> idle_;
};

} // namespace game
