// Loads a scene at once, with no fade; bound to buttons in the scene content.
#pragma once

#include "engine/core/Component.h"

#include <string>

namespace game {

class LevelLoader : public engine::Component {
    VQ_COMPONENT(LevelLoader)
public:
    void LoadLevel(const std::string& levelName);
};

} // namespace game
