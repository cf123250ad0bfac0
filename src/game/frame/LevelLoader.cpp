/*
 * Hands the given scene name straight to the runtime's scene loader.
 */
#include "game/frame/LevelLoader.h"

#include "engine/core/Runtime.h"

namespace game {

void LevelLoader::LoadLevel(const std::string& levelName) {
    runtime().loadScene(levelName);
}

} // namespace game
