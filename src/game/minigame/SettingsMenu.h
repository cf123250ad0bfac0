// SettingsMenu: the settings pop-up: a sound switch (a cross over its icon while sound is
// off) and four links to the studio's pages.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace game::minigame {

class SettingsMenu : public engine::Component {
    VQ_COMPONENT(SettingsMenu)
public:
    engine::Ref<engine::SceneObject> soundCross;

    void TurnUpDownSound();
    void OpenFacebookPage();
    void OpenTwitterPage();
    void OpenContact();
    void RateAsset();
    void describe(engine::FieldList& f) override;
};

} // namespace game::minigame
