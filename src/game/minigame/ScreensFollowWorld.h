// ScreensFollowWorld: shows the game's screens only while its world is switched on. The
// phone's "ClosePhone" switches the world off but leaves the interface screen as it was; the
// menu or the touch areas would then lie over the phone's start screen and catch its taps.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace game::minigame {

class ScreensFollowWorld : public engine::Component {
    VQ_COMPONENT(ScreensFollowWorld)
public:
    engine::Ref<engine::SceneObject> screens;

    void onEnable() override;
    void onDisable() override;
    void describe(engine::FieldList& f) override;
};

} // namespace game::minigame
