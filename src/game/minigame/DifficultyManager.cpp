/*
 * Shortens the spawn interval step by step down to a floor, and restores the starting speed and
 * interval.
 */
#include "game/minigame/DifficultyManager.h"

#include "engine/core/Fields.h"

#include <algorithm>

namespace game::minigame {

void DifficultyManager::IncreaseDifficulty() {
    // From 1.0 with steps of 0.01, the floor of 0.4 is reached after about 60 calls.
    spawnInterval = std::max(minSpawnInterval, spawnInterval - difficultyModifier);
}

void DifficultyManager::ResetDifficulty() {
    obstacleSpeed = 8.0f;
    spawnInterval = 1.0f;
}

void DifficultyManager::describe(engine::FieldList& f) {
    f.add("obstacleSpeed", obstacleSpeed);
    f.add("spawnInterval", spawnInterval);
    f.add("difficultyModifier", difficultyModifier);
    f.add("minSpawnInterval", minSpawnInterval);
}

} // namespace game::minigame
