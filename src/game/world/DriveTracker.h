// Counts the distance the player's car covers in a map, for the achievements, and marks the
// map as visited. Jumps (a portal, a reset) are not driving: a frame that moves the car
// further than a car can go is left out. The distance is stored every 10 m and when the
// map closes, not every frame.
#pragma once

#include "engine/core/Component.h"

namespace game {

class DriveTracker : public engine::Component {
    VQ_COMPONENT(DriveTracker)
public:
    static constexpr float kStoreEvery = 10;
    /// More than this in one frame is a jump, not a drive (metres).
    static constexpr float kJump = 5;

    float pending = 0;

    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    void store();

    engine::Ref<engine::SceneObject> car_;
    engine::Vector3 last_;
    bool hasLast_ = false;
};

} // namespace game
