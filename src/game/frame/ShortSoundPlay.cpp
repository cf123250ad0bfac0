/*
 * Looks the audio source up at each press and stays silent without one.
 */
#include "game/frame/ShortSoundPlay.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"

namespace game {

void ShortSoundPlay::Play() {
    if (auto* source = sceneObject().getComponent<engine::AudioSource>())
        source->play();
}

} // namespace game
