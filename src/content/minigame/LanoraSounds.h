// The lane mini-game's sounds: the shared click, collect, win and lose sounds, its own
// music loop and the pop-up open and close blips, all synthesised and made on first load.
#pragma once

#include "engine/audio/AudioClip.h"

#include <memory>

namespace engine {
class Resources;
}

namespace content::lanora {

struct Sounds {
    std::shared_ptr<engine::AudioClip> music, click, collect, win, lose, popUpOpen, popUpClose;
};

/// The clips, registered in `resources` the first time (lazily synthesised).
Sounds sounds(engine::Resources& resources);

std::shared_ptr<engine::AudioClip> makeMusicLoop();
std::shared_ptr<engine::AudioClip> makeBlip(bool rising);

} // namespace content::lanora
