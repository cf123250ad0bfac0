/*
 * The first instance created claims the static reference that other code uses to reach the music.
 */
#include "game/frame/MainMusic.h"

#include "engine/core/Runtime.h"

namespace game {

using namespace engine;

static const RegisterClassFields registered{"MainMusic", MainMusic::describeClass};

void MainMusic::onCreate() {
    // A holder already destroyed counts as none, so the next copy takes over.
    MainMusic* first = _instance.get();
    if (first && first != this && !first->sceneObject().destroyed())
        runtime().destroy(sceneObject());
    else
        _instance = this;
    runtime().keepAcrossLoads(sceneObject().root());
}

void MainMusic::describeClass(FieldList& f) {
    f.add("_instance", _instance);
}

} // namespace game
