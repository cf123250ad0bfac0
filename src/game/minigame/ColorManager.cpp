/*
 * Picks a colour by random index from the list that activeTheme selects.
 */
#include "game/minigame/ColorManager.h"

#include "engine/core/Runtime.h"

namespace game::minigame {

engine::Color ColorManager::TurnRandomColorFromTheme() {
    // Drawn before the theme is checked, so the random source advances even when the result is
    // black.
    const int index = runtime().random().range(0, kThemeSize);
    const std::vector<engine::Color>* theme = activeTheme == PASTEL ? &themePack_Pastel
                                              : activeTheme == GRAM ? &themePack_Gram
                                                                    : nullptr;
    // Guards the index: with four colours, draws 0 to 3 return a colour and higher ones give
    // black.
    if (!theme || index >= static_cast<int>(theme->size()))
        return engine::Color(0, 0, 0, 1);
    return (*theme)[static_cast<std::size_t>(index)];
}

void ColorManager::describe(engine::FieldList& f) {
    f.add("activeTheme", activeTheme);
    f.add("themePack_Pastel", themePack_Pastel);
    f.add("themePack_Gram", themePack_Gram);
}

} // namespace game::minigame
