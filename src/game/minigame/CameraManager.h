// CameraManager: holds the mini-game's camera and the shake component on it.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Camera;
}

namespace game::minigame {

class CameraShake;

class CameraManager : public engine::Component {
    VQ_COMPONENT(CameraManager)
public:
    engine::Ref<engine::Camera> main;
    engine::Ref<CameraShake> shaker;

    void onCreate() override;
    void describe(engine::FieldList& f) override;
};

} // namespace game::minigame
