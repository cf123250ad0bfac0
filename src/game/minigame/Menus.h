// The screens UIManager.ActivateUI switches to.
#pragma once

namespace game::minigame {

enum Menus : int { MAIN = 0, INGAME = 1, GAMEOVER = 2 };

} // namespace game::minigame
