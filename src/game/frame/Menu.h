// The garage's controller, the hub between character selection and the maps. Each time the
// garage loads it shows the main menu over a frozen garage; the start button hands control
// to the walking character and shows the phone. From there the player opens the map list and
// fades to a map, goes back to character selection, enters and leaves the paint workshop,
// shows the credits, opens the store page, opens the rewarded-video panel and quits.
//
// The garage is in one of four states, told by which panels are shown:
//   Menu      Menu_Obj (credits and reward panels on request)    scene start
//   Walking   PhonoSystem_Obj, HumanControllers_Obj, character   StartButton, Scenes_Passive,
//                                                                PaintBack
//   Map list  Scenes_Obj                                         Enter
//   Painting  CarPaint_Obj                                       Paint (after payment)
//
// Every operation but the first-frame set-up is bound to a button of the garage.
#pragma once

#include "engine/core/Component.h"
#include "game/frame/Settings.h"

#include <memory>
#include <string>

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
    engine::Ref<engine::SceneObject> Credits_Obj;          // the credits panel
    engine::Ref<engine::SceneObject> Scenes_Obj;           // the map list, a button per map
    engine::Ref<engine::SceneObject> CarPaint_Obj;         // the paint workshop's screen
    engine::Ref<engine::SceneObject> Characters_Obj;       // the character holder
    engine::Ref<engine::SceneObject> PhonoSystem_Obj;      // the phone
    engine::Ref<engine::SceneObject> Black;                // the fade-out object
    engine::Ref<PaintCar> paintCar;                        // the paint workshop
    std::shared_ptr<const Settings> settings;              // the deployment settings
    engine::Ref<engine::SceneObject> rewardVideoPanel;     // offers a rewarded video
    std::string oyunURL;                                   // the store page, from settings
    /// The character kept when the garage starts (tagged "Player").
    static inline engine::Ref<engine::SceneObject> Player_Obj;

    /// Grants the first paint allowance on a fresh install and shows the counter.
    void RemainingPaintCount();
    /// Shows the phone, keeps only the chosen character, hides the menu, shows the walking
    /// controls.
    void StartButton();
    /// Opens the map list.
    void Enter();
    /// Closes the map list.
    void Scenes_Passive();
    /// Fades to the scene named like the pressed button.
    void OpenScene(engine::Button& buton);
    /// Fades to character selection, paid with the paint allowance.
    void ChangeScenetoCharacters();
    /// Opens the paint workshop on the car body the character stands at, paid with the
    /// paint allowance.
    void Paint();
    /// Leaves the paint workshop.
    void PaintBack();
    /// Opens the store page in the browser.
    void Rate();
    void Credits_ActivePasive(bool isActive);
    /// Asks the character to jump on its next grounded frame.
    void HumanJump();
    void ActivePassiveRewardVideoPanel(bool isOpenClose);
    /// Quits the app.
    void Exit();

    void onStart() override;
    void describe(engine::FieldList& f) override;
    static void describeClass(engine::FieldList& f) { f.add("Player_Obj", Player_Obj); }

private:
    /// True when the action may go ahead: free while rewarded videos are off, else one use
    /// of the allowance (false, with the allowance's note, when none is left).
    bool payWithAllowance();
};

} // namespace game
