// Photo mode in a scene: its camera "PhotoModeCamera" (off until photo mode starts), its
// controls on their own canvas "PhotoModeCanvas" (the shutter "PhotoModeShutter", the look
// button "PhotoModeLook" and the way out "PhotoModeExit"), and the "PhotoMode" button that
// starts it from the phone's camera screen.
#pragma once

namespace engine {
class Scene;
class SceneObject;
} // namespace engine

namespace game {
class Phone;
}

namespace content {

void buildPhotoMode(engine::Scene& scene, game::Phone& phone, engine::SceneObject& cameraScreen);

} // namespace content
