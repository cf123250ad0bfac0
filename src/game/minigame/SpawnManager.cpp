#include "game/minigame/SpawnManager.h"

#include "engine/core/Runtime.h"
#include "game/minigame/Constants.h"
#include "game/minigame/DifficultyManager.h"
#include "game/minigame/GameManager.h"
#include "game/minigame/Managers.h"

namespace game::minigame {

void SpawnManager::onCreate() {
    parent = runtime().find("Obstacles");
}

void SpawnManager::StartSpawning() {
    startRoutine(SpawnRed());
    startRoutine(SpawnBlue());
}

void SpawnManager::StopSpawning() {
    stopAllRoutines();
}

engine::Routine SpawnManager::SpawnRed() {
    return spawn(true);
}

engine::Routine SpawnManager::SpawnBlue() {
    return spawn(false);
}

engine::Routine SpawnManager::spawn(bool redSide) {
    engine::Random& random = runtime().random();
    co_await engine::WaitSeconds{random.range(0.0f, 1.0f)};
    for (;;) {
        GameManager* game = Managers::Game();
        if (!game || !game->isGameActive)
            co_return;
        const int index = random.range(0, 2);
        const int lane = random.range(0, 2);
        const auto& templates = redSide ? red : blue;
        engine::SceneObject* original =
            index < static_cast<int>(templates.size()) ? templates[index].get() : nullptr;
        if (!original)
            co_return;
        const float x = redSide ? (lane == 0 ? Constants::LL : Constants::LR)
                                : (lane == 0 ? Constants::RL : Constants::RR);
        engine::SceneObject* into = parent.get();
        runtime().instantiate(*original, {x + Constants::kTrackOffsetX, kSpawnY, 0},
                              engine::Quaternion::identity(), into ? &into->transform() : nullptr);
        DifficultyManager* difficulty = Managers::Difficulty();
        co_await engine::WaitSeconds{difficulty ? difficulty->spawnInterval : 1.0f};
    }
}

void SpawnManager::ClearObstacles() {
    engine::SceneObject* container = obstacleParent.get();
    if (!container)
        return;
    for (const auto& child : container->children())
        if (!child->destroyed())
            runtime().destroy(*child);
}

void SpawnManager::describe(engine::FieldList& f) {
    f.add("blue", blue);
    f.add("red", red);
    f.add("obstacleParent", obstacleParent);
    f.add("parent", parent);
}

} // namespace game::minigame
