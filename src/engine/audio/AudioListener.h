// AudioListener: the ears of the scene, usually on the main camera, and the master volume.
// The volume (0 to 1) scales everything the mixer plays; it belongs to the running app (the
// current Runtime), so every scene and the phone's mini-game share it.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
    VQ_COMPONENT(AudioListener)
public:
    /// The master volume of the current runtime; 1 when there is none.
    static float volume();
    /// Clamped to 0..1; ignored when no runtime is current.
    static void setVolume(float volume);

    void describe(FieldList& fields) override;
};

} // namespace engine
