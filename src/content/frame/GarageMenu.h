// The garage's menus, all on the garage canvas: the main menu "MainMenu", the credits
// "CreditsPanel", the rewarded-video offer "RewardVideoPanel" and the map list "Scenes",
// every button bound to an operation of the Menu on the canvas.
#pragma once

#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
class Button;
} // namespace engine

namespace game {
class Menu;
}

namespace content {

/// Builds the panels under `canvas` (which carries `menu`) and points the menu at them.
void buildGarageMenu(engine::SceneObject& canvas, game::Menu& menu);

/// Binds `button` (an object with a Button) to `fn` on the menu, while the menu lives.
void onMenuClick(engine::SceneObject* button, engine::Ref<game::Menu> menu,
                 void (*fn)(game::Menu&));

/// Asks the garage's ad buttons (when the scene has them) for an interstitial for `button`.
void askInterstitial(engine::Button& button);

} // namespace content
