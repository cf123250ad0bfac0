/*
 * Adds up the car's movement frame by frame in pending and hands it to Achievements in batches
 * through store. The total and the earned flags are read once at the start and then kept up to
 * date locally, so the check in each frame needs no read of the store.
 */
#include "game/world/DriveTracker.h"

#include "engine/core/Runtime.h"
#include "game/frame/Achievements.h"

#include <limits>

namespace game {

using namespace engine;

void DriveTracker::onStart() {
    if (Scene* s = sceneObject().scene())
        Achievements::VisitMap(s->name());
    stored_ = Achievements::MetresDriven();
    firstDriveEarned_ = Achievements::IsEarned("FirstDrive");
    kilometreEarned_ = Achievements::IsEarned("Kilometre");
}

float DriveTracker::nextMilestone() const {
    if (!firstDriveEarned_ && stored_ < Achievements::kFirstDriveMetres)
        return Achievements::kFirstDriveMetres;
    if (!kilometreEarned_ && stored_ < Achievements::kKilometre)
        return Achievements::kKilometre;
    return std::numeric_limits<float>::infinity();
}

void DriveTracker::onUpdate() {
    if (!car_)
        car_ = runtime().findWithTag("PlayerCar");
    SceneObject* car = car_.get();
    if (!car) {
        // Forgetting the last position means the next car found starts a fresh measurement, not
        // one from where the old car stood.
        hasLast_ = false;
        return;
    }
    const Vector3 at = car->transform().position();
    if (hasLast_) {
        const float d = Vector3::distance(at, last_);
        // At 60 frames a second, 5 m in a frame would be 300 m/s.
        if (d < kJump)
            pending += d;
    }
    last_ = at;
    hasLast_ = true;
    if (pending >= kStoreEvery || stored_ + pending >= nextMilestone())
        store();
}

void DriveTracker::onDestroy() {
    store();
}

void DriveTracker::store() {
    if (pending > 0)
        Achievements::AddDistance(pending);
    stored_ += pending;
    pending = 0;
    firstDriveEarned_ = firstDriveEarned_ || stored_ >= Achievements::kFirstDriveMetres;
    kilometreEarned_ = kilometreEarned_ || stored_ >= Achievements::kKilometre;
}

} // namespace game
