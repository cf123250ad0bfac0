// The on-screen note every scene with notes has: the label object "TextNote" on a canvas of
// its own above the scene's controls and below the fade.
#pragma once

namespace engine {
class Scene;
class SceneObject;
} // namespace engine

namespace content {

/// The note label (hidden by its component as soon as it is created).
engine::SceneObject& addTextNote(engine::Scene& scene);

} // namespace content
