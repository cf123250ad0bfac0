// The garage's menu controller: the start button hands control to the walking character,
// the map list sends the player to a map through the fade, the jump button asks for a jump.
// Its operations are bound to buttons of the garage scene.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Button;
}

namespace game {

class PaintCar;

class Menu : public engine::Component {
    VQ_COMPONENT(Menu)
public:
    engine::Ref<engine::SceneObject> Menu_Obj;             // the main menu panel
    engine::Ref<engine::SceneObject> HumanControllers_Obj; // the walking controls
    engine::Ref<engine::SceneObject> Scenes_Obj;           // the map list, a button per map
    engine::Ref<engine::SceneObject> Characters_Obj;       // the character holder
    engine::Ref<engine::SceneObject> PhonoSystem_Obj;      // the phone
    engine::Ref<engine::SceneObject> Black;                // the fade-out object
    engine::Ref<PaintCar> paintCar;                        // the paint workshop
    /// The character kept when the garage starts (tagged "Player").
    static inline engine::Ref<engine::SceneObject> Player_Obj;
    /// Press the start button on the first frame (while the garage has no menu panel).
    bool startAtOnce = true;

    /// Shows the phone, keeps only the chosen character, hides the menu, shows the walking
    /// controls.
    void StartButton();
    /// Grants the first paint allowance on a fresh install and shows the counter.
    void RemainingPaintCount();
    /// Opens the map list.
    void Enter();
    /// Closes the map list.
    void Scenes_Passive();
    /// Fades to the scene named like the pressed button.
    void OpenScene(engine::Button& buton);
    /// Asks the character to jump on its next grounded frame.
    void HumanJump();

    void onStart() override;
    void describe(engine::FieldList& f) override;
    static void describeClass(engine::FieldList& f) { f.add("Player_Obj", Player_Obj); }
};

} // namespace game
