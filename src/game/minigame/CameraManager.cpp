/*
 * On creation, looks up the CameraShake on the main camera's own object. With no camera set,
 * shaker keeps the value it had.
 */
#include "game/minigame/CameraManager.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "game/minigame/CameraShake.h"

namespace game::minigame {

void CameraManager::onCreate() {
    if (engine::Camera* cam = main.get())
        shaker = cam->sceneObject().getComponent<CameraShake>();
}

void CameraManager::describe(engine::FieldList& f) {
    f.add("main", main);
    f.add("shaker", shaker);
}

} // namespace game::minigame
