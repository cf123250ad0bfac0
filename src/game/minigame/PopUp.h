// PopUp: opens the three pop-ups (game over, settings, statistics), each with the parent
// object it sits under, and records the one opened last.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace game::minigame {

class PopUp : public engine::Component {
    VQ_COMPONENT(PopUp)
public:
    engine::Ref<engine::SceneObject> gameOverPopUp;
    engine::Ref<engine::SceneObject> settingsPopUp;
    engine::Ref<engine::SceneObject> playerStatsPopUp;

    void ActivateGameOverPopUp();
    void ActivateSettingsPopUp();
    void ActivatePlayerStatsPopUp();
    void describe(engine::FieldList& f) override;
};

} // namespace game::minigame
