/*
 * Shows and hides the logo label together with this component; the label is a separate reference
 * and may be empty.
 */
#include "game/minigame/MainMenu.h"

#include "engine/ui/Text.h"

namespace game::minigame {

void MainMenu::onEnable() {
    if (engine::Text* logo = LanoraLogo.get())
        logo->setEnabled(true);
}

void MainMenu::onDisable() {
    if (engine::Text* logo = LanoraLogo.get())
        logo->setEnabled(false);
}

void MainMenu::describe(engine::FieldList& f) {
    f.add("LanoraLogo", LanoraLogo);
    f.add("restartButton", restartButton);
}

} // namespace game::minigame
