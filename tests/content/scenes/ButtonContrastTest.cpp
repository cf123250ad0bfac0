// Every button's label reads at phone size: against the button's own colour, laid over the
// panels it sits on (and, where they are see-through too, over black and over white, for
// whatever the scene shows behind), its text has a contrast of at least 4.5 : 1.
#include "content/GameContent.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/StoredPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Contrast.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frame/Settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace engine;

/// The panel colours under a control, nearest first, down to the first opaque one.
std::vector<Color> panelsUnder(const SceneObject& o) {
    std::vector<Color> under;
    for (const Transform* t = o.transform().parent(); t; t = t->parent())
        if (const Image* img = t->sceneObject().getComponent<Image>(); img && img->enabled()) {
            under.push_back(img->color);
            if (img->color.a >= 0.99f)
                break;
        }
    return under;
}

/// `top` laid over the panels under it and then over `behind`.
Color seenOver(Color top, const std::vector<Color>& under, Color behind) {
    Color c = behind;
    for (auto it = under.rbegin(); it != under.rend(); ++it)
        c = contrast::over(*it, c);
    return contrast::over(top, c);
}

std::string pathOf(const SceneObject& o) {
    std::string p = o.name();
    for (const Transform* t = o.transform().parent(); t; t = t->parent())
        p = t->sceneObject().name() + "/" + p;
    return p;
}

TEST(ContrastRatio, MatchesTheKnownPairs) {
    EXPECT_NEAR(contrast::ratio(Color::black(), Color::white()), 21.0f, 0.01f);
    EXPECT_NEAR(contrast::ratio(Color::white(), Color::white()), 1.0f, 1e-4f);
    // #767676 on white is the lightest grey that passes 4.5 : 1.
    EXPECT_NEAR(contrast::ratio(Color::rgba8(118, 118, 118, 255), Color::white()), 4.54f, 0.02f);
}

class ButtonContrast : public ::testing::TestWithParam<const char*> {
protected:
    StoredPrefs::Scope prefs;
    Runtime rt;
};

TEST_P(ButtonContrast, EveryLabelOnAButtonReads) {
    log::setConsoleEnabled(false);
    content::registerScenes(rt, game::Settings{});
    ASSERT_TRUE(rt.loadSceneNow(GetParam()));
    rt.step(1.0f / 60);
    std::vector<Button*> buttons; // shown or not: every screen of the scene
    rt.forEachObject([&](SceneObject& o) {
        if (auto* b = o.getComponent<Button>())
            buttons.push_back(b);
    });
    int checked = 0;
    for (Button* b : buttons) {
        const Image* back = b->sceneObject().getComponent<Image>();
        if (!back || back->sprite || back->texture || back->color.a < 0.05f)
            continue; // a picture button: its own art carries the label
        for (Text* label : b->sceneObject().getComponentsInChildren<Text>(true)) {
            if (label->text.empty() || label->color.a < 0.05f)
                continue;
            const std::vector<Color> under = panelsUnder(b->sceneObject());
            for (Color behind : {Color::black(), Color::white()}) {
                const Color bg = seenOver(back->color, under, behind);
                const Color fg = contrast::over(label->color, bg);
                EXPECT_GE(contrast::ratio(fg, bg), 4.5f)
                    << pathOf(label->sceneObject()) << " '" << label->text << "' on "
                    << toString(back->color) << " over " << toString(behind);
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Scenes, ButtonContrast,
                         ::testing::Values("Characters", "Garage", "City", "Forest", "Desert",
                                           "SnowyMountains"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
