// DifficultyManager: how fast the game runs. Obstacles fall obstacleSpeed units per spawn
// interval, and every caught obstacle takes difficultyModifier seconds off the interval, so
// the game speeds up as the score grows. The interval never drops below
// minSpawnInterval: at 0.4 s obstacles fall 20 units a second, which still leaves the
// player most of a second between an obstacle appearing and reaching the cars.
#pragma once

#include "engine/core/Component.h"

namespace game::minigame {

class DifficultyManager : public engine::Component {
    VQ_COMPONENT(DifficultyManager)
public:
    float obstacleSpeed = 8.0f;
    float spawnInterval = 1.0f;
    float difficultyModifier = 0.01f;
    float minSpawnInterval = 0.4f;

    void IncreaseDifficulty();
    void ResetDifficulty();
    void describe(engine::FieldList& f) override;
};

} // namespace game::minigame
