// The lane mini-game inside the phone: buildLanora fills the phone's three screens with it.
//   gamesScreen ("Games"): the frame behind the game;
//   gameScreen ("LanoraGame"): the game's world (track, cars, obstacles, the managers and
//     the camera that draws the track into a picture);
//   uiScreen ("LanoraUI"): that picture, the menu, the in-game screen and the pop-ups.
// The screens are stretched over the phone's screen; everything inside follows their size.
#pragma once

#include <string>

namespace engine {
class Scene;
class SceneObject;
class Runtime;
} // namespace engine

namespace content {

/// The render layer of the mini-game's world (drawn only by its own camera).
inline constexpr int kLanoraLayer = 9;

void buildLanora(engine::SceneObject& gamesScreen, engine::SceneObject& gameScreen,
                 engine::SceneObject& uiScreen);

/// A small stage of its own: a phone-sized screen in the middle of a plain canvas with the
/// three screens switched on. Used by the mini-game's tests and benchmarks, and by the
/// "Lanora" scene for playing it alone.
engine::SceneObject& addLanoraStage(engine::Scene& scene);
void buildLanoraScene(engine::Scene& scene);

} // namespace content
