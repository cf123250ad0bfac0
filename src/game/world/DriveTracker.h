// Counts the distance the player's car covers in a map, for the achievements, and marks the
// map as visited. Jumps (a portal, a reset) are not driving: a frame that moves the car
// further than a car can go is left out. The distance is stored when it reaches the next
// distance an achievement not yet earned is earned at, every 250 m, and when the map
// closes: a store write is a commit (and in the browser a copy to its storage), so never
// one every few frames.
#pragma once

#include "engine/core/Component.h"

namespace game {

class DriveTracker : public engine::Component {
    VQ_COMPONENT(DriveTracker)
public:
    static constexpr float kStoreEvery = 250;
    /// More than this in one frame is a jump, not a drive (metres).
    static constexpr float kJump = 5;

    float pending = 0;

    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    void store();
    /// The next distance driven in all at which an achievement is earned (none: infinite).
    float nextMilestone() const;

    engine::Ref<engine::SceneObject> car_;
    float stored_ = 0; // metres driven in all, as stored
    bool firstDriveEarned_ = false;
    bool kilometreEarned_ = false;
    engine::Vector3 last_;
    bool hasLast_ = false;
};

} // namespace game
