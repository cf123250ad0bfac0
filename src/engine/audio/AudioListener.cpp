/*
 * Forwards the master volume to the current runtime's mixer and stores nothing itself, so two
 * listeners report the same value; the described field has a getter and no setter.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Runtime.h"

#include <string>

namespace engine {

float AudioListener::volume() {
    return Runtime::hasCurrent() ? Runtime::current().service<AudioMixer>().listenerVolume() : 1.0f;
}

void AudioListener::setVolume(float volume) {
    if (Runtime::hasCurrent())
        Runtime::current().service<AudioMixer>().setListenerVolume(volume);
}

void AudioListener::describe(FieldList& fields) {
    fields.addComputed("volume", FieldKind::Float, [] { return json::number(volume()); });
}

} // namespace engine
