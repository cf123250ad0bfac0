// Building blocks the scene builders share: cameras, the sun, the UI canvas and the fade
// objects every scene has.
#pragma once

#include "engine/core/Math.h"
#include "engine/ui/UiFactory.h"

#include <string>

namespace engine {
class Scene;
class SceneObject;
class Camera;
class Button;
} // namespace engine

namespace content {

/// The scene's main camera (tagged "MainCamera").
engine::Camera& addMainCamera(engine::Scene& scene, engine::Vector3 position,
                              engine::Vector3 eulerDeg, engine::Color background,
                              const std::string& name = "Main Camera");
/// A directional light along `eulerDeg`.
engine::SceneObject& addSun(engine::Scene& scene, engine::Vector3 eulerDeg, engine::Color color,
                            float intensity);
/// A screen-space canvas scaled from a 1280 x 720 reference.
engine::SceneObject& addCanvas(engine::Scene& scene, const std::string& name, int sortingOrder);
/// A button of one plain colour whose label takes the ink that reads on it (white or dark).
engine::Button& colouredButton(engine::SceneObject& parent, const std::string& name,
                               const std::string& text, const engine::ui::Place& place,
                               engine::Color color, int fontSize = 26, bool bold = false);
/// "FadeIn" (active, reverse) and, when asked, "FadeOut" (inactive): full-screen black images
/// on their own canvas above everything else. Returns the fade-out object (or the fade-in).
engine::SceneObject& addFadeObjects(engine::Scene& scene, bool withFadeOut);

} // namespace content
