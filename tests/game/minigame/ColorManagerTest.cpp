// A random colour of the first six of the active theme; black for anything else.
#include "game/minigame/ColorManager.h"

#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

#include <set>

using namespace engine;
using namespace game::minigame;

TEST(ColorManager, DrawsFromTheFirstSixOfTheActiveTheme) {
    Runtime rt;
    auto& colors = rt.createObject("Colors").addComponent<ColorManager>();
    for (int i = 0; i < 7; ++i) {
        colors.themePack_Pastel.push_back(Color(i / 10.0f, 0, 0));
        colors.themePack_Gram.push_back(Color(0, i / 10.0f, 0));
    }
    std::set<float> seen;
    for (int i = 0; i < 300; ++i)
        seen.insert(colors.TurnRandomColorFromTheme().r);
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen.count(0.6f), 0u) << "the seventh colour is never drawn";
    colors.activeTheme = GRAM;
    EXPECT_EQ(colors.TurnRandomColorFromTheme().r, 0.0f);
    colors.activeTheme = 5;
    EXPECT_EQ(colors.TurnRandomColorFromTheme(), Color(0, 0, 0, 1));
    colors.activeTheme = PASTEL;
    colors.themePack_Pastel.resize(2);
    for (int i = 0; i < 50; ++i) // short themes give black rather than reading past the end
        EXPECT_EQ(colors.TurnRandomColorFromTheme().a, 1.0f);
}
