// Managers: the lane mini-game's locator. Every mini-game component reaches the eight
// managers through these class-wide accessors; the managers are components of the same
// scene object as the locator, and the locator does not own them.
#pragma once

#include "engine/core/Component.h"

namespace game::minigame {

class GameManager;
class UIManager;
class DifficultyManager;
class AudioManager;
class ScoreManager;
class PlayerInputManager;
class CameraManager;
class SpawnManager;

class Managers : public engine::Component {
    VQ_COMPONENT(Managers)
public:
    static inline engine::Ref<GameManager> _gameManager;
    static inline engine::Ref<UIManager> _uiManager;
    static inline engine::Ref<DifficultyManager> _difficultyManager;
    static inline engine::Ref<AudioManager> _audioManager;
    static inline engine::Ref<ScoreManager> _scoreManager;
    static inline engine::Ref<PlayerInputManager> _inputManager;
    static inline engine::Ref<CameraManager> _cameraManager;
    static inline engine::Ref<SpawnManager> _spawnManager;

    // Empty when the manager is missing (or its scene has ended).
    static GameManager* Game() { return _gameManager.get(); }
    static UIManager* UI() { return _uiManager.get(); }
    static DifficultyManager* Difficulty() { return _difficultyManager.get(); }
    static AudioManager* Audio() { return _audioManager.get(); }
    static ScoreManager* Score() { return _scoreManager.get(); }
    static PlayerInputManager* Input() { return _inputManager.get(); }
    static CameraManager* Cam() { return _cameraManager.get(); }
    static SpawnManager* Spawner() { return _spawnManager.get(); }

    /// Registers the managers found on its own object. A locator on a root object is kept
    /// across scene loads; one inside another object (the phone's game screen) ends with
    /// its scene, because keeping it would keep the whole phone it sits in.
    void onCreate() override;

    static void describeClass(engine::FieldList& f);
};

} // namespace game::minigame
