// Starts the walk in the garage: keeps the chosen character (tagged "Player") and shows the
// walking controls, as the menu's start button does.
#pragma once

#include "engine/core/Component.h"

namespace game {

class GarageStart : public engine::Component {
    VQ_COMPONENT(GarageStart)
public:
    engine::Ref<engine::SceneObject> Characters_Obj;   // the character holder
    engine::Ref<engine::SceneObject> HumanControllers; // joystick and jump button
    /// Start at once on the first frame (until the menu panel takes this over).
    bool startOnFirstFrame = true;

    /// What the start button does.
    void StartGame();

    void onStart() override;
    void describe(engine::FieldList& f) override;
};

} // namespace game
