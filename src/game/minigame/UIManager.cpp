/*
 * Switches between the main menu and the in-game screen with coroutines, and watches one recorded
 * pop-up every frame. A switch hides the old screen, waits, then shows the new one. The pop-up
 * watch runs only while activePopUp is set, and closing the pop-up clears that reference, which
 * ends the watch until another is recorded.
 */
#include "game/minigame/UIManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenRects.h"
#include "game/minigame/InGameUI.h"
#include "game/minigame/MainMenu.h"
#include "game/minigame/Managers.h"
#include "game/minigame/PopUp.h"

namespace game::minigame {

namespace {

/// The first finger still on the screen; a finger lifted this frame is listed but not held.
const engine::Touch* heldFinger(const engine::Input& in) {
    for (const engine::Touch& t : in.touches())
        if (t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled)
            return &t;
    return nullptr;
}

} // namespace

// Values other than MAIN and INGAME are ignored.
void UIManager::ActivateUI(int menutype) {
    if (menutype == MAIN)
        startRoutine(ActivateMainMenu());
    else if (menutype == INGAME)
        startRoutine(ActivateInGameUI());
}

engine::Routine UIManager::ActivateMainMenu() {
    // A press outside leaves the game-over pop-up open, so the way back to the menu closes it
    // here.
    if (UIManager* ui = Managers::UI(); ui && ui->inGameUI && ui->inGameUI->gameOverPopUp)
        ui->inGameUI->gameOverPopUp->setActive(false);
    if (InGameUI* screen = inGameUI.get())
        screen->sceneObject().setActive(false);
    co_await engine::WaitSeconds{kSwitchSeconds};
    // The reference is read after the wait, since the menu may have gone in the meantime.
    if (MainMenu* menu = mainMenu.get())
        menu->sceneObject().setActive(true);
}

engine::Routine UIManager::ActivateInGameUI() {
    if (MainMenu* menu = mainMenu.get())
        menu->sceneObject().setActive(false);
    co_await engine::WaitSeconds{kSwitchSeconds};
    if (InGameUI* screen = inGameUI.get())
        screen->sceneObject().setActive(true);
}

void UIManager::onUpdate() {
    if (engine::SceneObject* popUp = activePopUp.get())
        HideIfClickedOutside(*popUp);
}

void UIManager::HideIfClickedOutside(engine::SceneObject& outsidePanel) {
    if (outsidePanel.name() == "GameOver")
        return;
    const engine::Input& in = runtime().service<engine::Input>();
    // A finger lifted this frame is no longer held: the tap that opened the pop-up ends on
    // the frame it opens, wherever on its button the finger was.
    const engine::Touch* finger = heldFinger(in);
    // A pop-up that is already inactive stays recorded but is not touched.
    if ((!finger && !in.getMouseButton(0)) || !outsidePanel.activeSelf())
        return;
    // A held finger takes precedence over the mouse position.
    const engine::Vector2 point = finger ? finger->position : in.mousePosition();
    const auto* rect = outsidePanel.getComponent<engine::RectTransform>();
    // A pop-up without a RectTransform has no inside, so any press closes it.
    if (rect && engine::ScreenRects::containsScreenPoint(*rect, point, engine::Camera::main()))
        return;
    engine::log::info("Clicked Outside");
    outsidePanel.setActive(false);
    // The pop-up's parent and the shared panel are hidden along with it.
    if (engine::SceneObject* parent = outsidePanel.parent())
        parent->setActive(false);
    if (panel)
        panel->setActive(false);
    activePopUp.reset();
}

void UIManager::describe(engine::FieldList& f) {
    f.add("mainMenu", mainMenu);
    f.add("inGameUI", inGameUI);
    f.add("popUps", popUps);
    f.add("activePopUp", activePopUp);
    f.add("panel", panel);
}

} // namespace game::minigame
