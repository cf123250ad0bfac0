#include "game/world/DriveTracker.h"

#include "engine/core/Runtime.h"
#include "game/frame/Achievements.h"

namespace game {

using namespace engine;

void DriveTracker::onStart() {
    if (Scene* s = sceneObject().scene())
        Achievements::VisitMap(s->name());
}

void DriveTracker::onUpdate() {
    if (!car_)
        car_ = runtime().findWithTag("PlayerCar");
    SceneObject* car = car_.get();
    if (!car) {
        hasLast_ = false;
        return;
    }
    const Vector3 at = car->transform().position();
    if (hasLast_) {
        const float d = Vector3::distance(at, last_);
        if (d < kJump)
            pending += d;
    }
    last_ = at;
    hasLast_ = true;
    if (pending >= kStoreEvery)
        store();
}

void DriveTracker::onDestroy() {
    store();
}

void DriveTracker::store() {
    if (pending > 0)
        Achievements::AddDistance(pending);
    pending = 0;
}

} // namespace game
