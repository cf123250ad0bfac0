// Each catch takes the modifier off the spawn interval, down to the floor and no further.
#include "game/minigame/DifficultyManager.h"

#include <gtest/gtest.h>

using game::minigame::DifficultyManager;

TEST(DifficultyManager, EachCatchShortensTheIntervalDownToTheFloor) {
    DifficultyManager d;
    d.difficultyModifier = 0.25f;
    d.IncreaseDifficulty();
    EXPECT_FLOAT_EQ(d.spawnInterval, 0.75f);
    EXPECT_FLOAT_EQ(d.obstacleSpeed, 8.0f) << "the speed per interval never changes";
    d.IncreaseDifficulty();
    EXPECT_FLOAT_EQ(d.spawnInterval, 0.5f);
    d.IncreaseDifficulty();
    EXPECT_FLOAT_EQ(d.spawnInterval, d.minSpawnInterval)
        << "held at the floor, never at or below 0";
    for (int i = 0; i < 100; ++i)
        d.IncreaseDifficulty();
    EXPECT_FLOAT_EQ(d.spawnInterval, 0.4f);
    d.ResetDifficulty();
    EXPECT_FLOAT_EQ(d.spawnInterval, 1.0f);
}
