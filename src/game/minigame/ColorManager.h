// ColorManager: a colour theme for the game's pieces, with a random pick from the theme.
#pragma once

#include "engine/core/Component.h"

#include <vector>

namespace game::minigame {

enum ColorTheme : int { PASTEL = 0, GRAM = 1 };

class ColorManager : public engine::Component {
    VQ_COMPONENT(ColorManager)
public:
    int activeTheme = PASTEL;
    std::vector<engine::Color> themePack_Pastel;
    std::vector<engine::Color> themePack_Gram;

    static constexpr int kThemeSize = 6;

    /// One of the theme's first six colours, drawn from the game's random source; opaque
    /// black for an unknown theme or a theme with fewer than six colours.
    engine::Color TurnRandomColorFromTheme();
    void describe(engine::FieldList& f) override;
};

} // namespace game::minigame
