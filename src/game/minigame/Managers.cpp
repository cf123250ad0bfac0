/*
 * Fills the class-wide manager references from the components that sit beside the locator, and
 * lists the same references as class fields. The accessors read what the locator created last has
 * stored, so callers have to check for null and should not expect a manager before onCreate has
 * run.
 */
#include "game/minigame/Managers.h"

#include "engine/core/Runtime.h"
#include "game/minigame/AudioManager.h"
#include "game/minigame/CameraManager.h"
#include "game/minigame/DifficultyManager.h"
#include "game/minigame/GameManager.h"
#include "game/minigame/PlayerInputManager.h"
#include "game/minigame/ScoreManager.h"
#include "game/minigame/SpawnManager.h"
#include "game/minigame/UIManager.h"

namespace game::minigame {

void Managers::onCreate() {
    engine::SceneObject& o = sceneObject();
    // All eight references are overwritten, also with an empty one where this object lacks that
    // manager, so managers of an earlier locator are not mixed with these.
    _gameManager = o.getComponent<GameManager>();
    _uiManager = o.getComponent<UIManager>();
    _audioManager = o.getComponent<AudioManager>();
    _scoreManager = o.getComponent<ScoreManager>();
    _inputManager = o.getComponent<PlayerInputManager>();
    _cameraManager = o.getComponent<CameraManager>();
    _spawnManager = o.getComponent<SpawnManager>();
    _difficultyManager = o.getComponent<DifficultyManager>();
    if (!o.parent())
        runtime().keepAcrossLoads(o);
}

void Managers::describeClass(engine::FieldList& f) {
    f.add("_gameManager", _gameManager);
    f.add("_uiManager", _uiManager);
    f.add("_difficultyManager", _difficultyManager);
    f.add("_audioManager", _audioManager);
    f.add("_scoreManager", _scoreManager);
    f.add("_inputManager", _inputManager);
    f.add("_cameraManager", _cameraManager);
    f.add("_spawnManager", _spawnManager);
}

// The listed fields are static, so registering them needs no Managers instance.
static const engine::RegisterClassFields registered{"Managers", Managers::describeClass};

} // namespace game::minigame
