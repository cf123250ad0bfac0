// The phone in a scene: its own canvas "PhonoSystem" with the small "PhoneButton" and the
// phone panel "Phone" (rounded body, status line with the clock and battery, and every
// screen), the phone camera "PhotoCamera" riding on the scene's camera, and the music output
// "AudioSource" that lives across scene loads.
#pragma once

namespace engine {
class Scene;
class SceneObject;
} // namespace engine

namespace game {
class Phone;
}

namespace content {

struct PhoneParts {
    engine::SceneObject* system = nullptr; // the phone's canvas (the garage menu shows it)
    engine::SceneObject* phone = nullptr;  // the sliding panel with the Phone component
    game::Phone* component = nullptr;
    // The mini-game's screens, empty until the mini-game fills them.
    engine::SceneObject* games = nullptr;
    engine::SceneObject* lanoraGame = nullptr;
    engine::SceneObject* lanoraUI = nullptr;
};

/// Builds the phone; the phone camera becomes a child of `sceneCamera`.
PhoneParts buildPhone(engine::Scene& scene, engine::SceneObject& sceneCamera);

} // namespace content
