/*
 * Moves its object to the camera's position plus `distance` along `direction` after updates;
 * without a camera the object stays where it is.
 */
#include "content/worlds/SkyAnchor.h"

#include "engine/core/SceneObject.h"

namespace content {

using namespace engine;

void SkyAnchor::onAfterUpdate() {
    if (SceneObject* cam = camera.get())
        transform().setPosition(cam->transform().position() + direction.normalized() * distance);
}

void SkyAnchor::describe(FieldList& f) {
    f.add("camera", camera);
    f.add("direction", direction);
    f.add("distance", distance);
}

} // namespace content
