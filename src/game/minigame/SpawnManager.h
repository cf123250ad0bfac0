// SpawnManager: drops obstacles into the four lanes. Two routines, one per car colour, each
// wait a random 0 to 1 s first, then spawn one obstacle (a random template of their two, in
// a random lane of their side) every spawn interval while a game is being played. The
// draws come from the game's seeded random source, so a --seed replays a game.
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
    /// Destroys every obstacle on the track (the children of obstacleParent).
    void ClearObstacles();

    void describe(engine::FieldList& f) override;

private:
    engine::Routine spawn(bool redSide);

    engine::Ref<engine::SceneObject> parent;
};

} // namespace game::minigame
