// ShortSoundPlay: a button's short sound, played from the audio source beside it.
#pragma once

#include "engine/core/Component.h"

namespace game {

class ShortSoundPlay : public engine::Component {
    VQ_COMPONENT(ShortSoundPlay)
public:
    void Play();
};

} // namespace game
