// A game being played: the in-game screen shown, the difficulty back at its start, the
// spawners running. Leaving it adds the game's length to the statistics.
#pragma once

#include "game/minigame/StatesBase.h"

namespace game::minigame {

class GamePlayState : public StatesBase {
    VQ_COMPONENT(GamePlayState)
public:
    /// Game time (seconds since start-up) at which the current game began.
    float gamePlayDuration = 0;

    static constexpr float kStartObstacleSpeed = 8.0f;
    static constexpr float kStartSpawnInterval = 1.0f;

    void OnActivate() override;
    void OnDeactivate() override;
    void OnUpdate() override;
    void describe(engine::FieldList& f) override;
};

} // namespace game::minigame
