// UIManager: the mini-game's screens. Switching hides one screen at once and shows the
// other 0.3 s later. While a pop-up is recorded, holding the pointer outside it closes it
// (never the game-over pop-up).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "game/minigame/Menus.h"

namespace game::minigame {

class MainMenu;
class InGameUI;
class PopUp;

class UIManager : public engine::Component {
    VQ_COMPONENT(UIManager)
public:
    engine::Ref<MainMenu> mainMenu;
    engine::Ref<InGameUI> inGameUI;
    engine::Ref<PopUp> popUps;
    engine::Ref<engine::SceneObject> activePopUp;
    engine::Ref<engine::SceneObject> panel;

    static constexpr float kSwitchSeconds = 0.3f;

    void ActivateUI(int menutype);
    engine::Routine ActivateMainMenu();
    engine::Routine ActivateInGameUI();
    void onUpdate() override;
    void HideIfClickedOutside(engine::SceneObject& outsidePanel);
    void describe(engine::FieldList& f) override;
};

} // namespace game::minigame
