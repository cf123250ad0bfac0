// The map's options panel ("OptionsButton", "Options_Panel" with the volume sliders, the
// steering picture and its arrows, "Restart", "RefreshCar", "BackMenu"), the steering
// pictures drawn in code, the music object every scene brings, and the snow that follows
// the car in the snowy mountains.
#pragma once

namespace engine {
class Resources;
class Scene;
class SceneObject;
} // namespace engine

namespace content {

/// "Inputs/Acceloremeter", "Inputs/SteeringWheel", "Inputs/RightLeftButton".
void registerInputSprites(engine::Resources& resources);
/// The panel and its button on `canvas`, and the Options component that runs them with the
/// scene's `music`.
void addOptionsPanel(engine::Scene& scene, engine::SceneObject& canvas, engine::SceneObject& music);
/// The music object "MainMusic" (kept across scene loads) and its speaker "AudioSource", which
/// plays the game's music, looping; the phone plays its tracks on it. Returns the speaker.
engine::SceneObject& addMainMusic(engine::Scene& scene);
/// Carries the map's "Snow" with the player's car (when the map has snow).
void addSnowFollow(engine::Scene& scene);

} // namespace content
