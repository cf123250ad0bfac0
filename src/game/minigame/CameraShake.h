// CameraShake: shakes its object (a camera) about where it stood when the shake began, for a
// time, with a strength that fades to nothing. The wobble is a fixed pattern, so it takes
// nothing from the game's random source and a seeded game plays the same with or without it.
#pragma once

#include "engine/core/Component.h"

namespace game::minigame {

class CameraShake : public engine::Component {
    VQ_COMPONENT(CameraShake)
public:
    float duration = 0;
    float magnitude = 0;

    void Shake(float seconds, float strength);
    bool shaking() const { return remaining_ > 0; }
    void onUpdate() override;
    void onDisable() override;
    void describe(engine::FieldList& f) override;

private:
    void stop();

    float remaining_ = 0;
    float elapsed_ = 0;
    engine::Vector3 rest_;
};

} // namespace game::minigame
