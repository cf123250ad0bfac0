// SpawnManager: drops obstacles into the four lanes. Two routines, one per car colour, each
// wait a random 0 to 1 s first, then spawn one obstacle (a random template of their two, in
// a random lane of their side) every spawn interval while a game is being played. The
// draws come from the game's seeded random source, so a --seed replays a game.
//
// Pieces are pooled: a piece that is caught, reaches the end line or is cleared goes back,
// inactive, under the spawner's own object, and the next spawn of its template takes it
// out again, so a steady game makes no new objects. Pieces made elsewhere are destroyed as
// before.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

#include <vector>

namespace game::minigame {

class SpawnManager : public engine::Component {
    VQ_COMPONENT(SpawnManager)
public:
    std::vector<engine::Ref<engine::SceneObject>> blue;
    std::vector<engine::Ref<engine::SceneObject>> red;
    engine::Ref<engine::SceneObject> obstacleParent;

    static constexpr float kSpawnY = 10.5f;

    void onCreate() override;
    void StartSpawning();
    void StopSpawning();
    engine::Routine SpawnRed();
    engine::Routine SpawnBlue();
    /// Takes every obstacle off the track (the children of obstacleParent).
    void ClearObstacles();
    /// Takes one piece off the track: back to its pool if it came from one, else destroyed.
    void Remove(engine::SceneObject& piece);

    void describe(engine::FieldList& f) override;

private:
    engine::Routine spawn(bool redSide);
    /// A piece of template `slot` (red's two, then blue's two) at `at` in the track.
    void place(int slot, const engine::SceneObject& original, engine::Vector3 at);

    static constexpr int kSlots = 4;
    engine::Ref<engine::SceneObject> parent;
    std::vector<engine::Ref<engine::SceneObject>> idle_[kSlots];
};

} // namespace game::minigame
