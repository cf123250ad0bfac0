// The graphics quality choice: stored under one key, a run's own choice used instead of it
// without being stored, and what each choice puts on the renderer.
#include "game/frame/GraphicsQuality.h"

#include "engine/core/Runtime.h"
#include "engine/io/StoredPrefs.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace game;

namespace {

TEST(GraphicsQuality, NamesParseInAnyCaseAndNothingElseDoes) {
    const struct {
        const char* text;
        std::optional<QualityChoice> choice;
    } cases[] = {{"low", QualityChoice::Low},
                 {"Medium", QualityChoice::Medium},
                 {"HIGH", QualityChoice::High},
                 {"auto", QualityChoice::Auto},
                 {"", std::nullopt},
                 {"ultra", std::nullopt},
                 {"high ", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(GraphicsQuality::parse(c.text), c.choice) << '"' << c.text << '"';
}

TEST(GraphicsQuality, TheStoredChoiceARunsOwnAndWhatTheRendererGets) {
    StoredPrefs::Scope prefs;
    Runtime rt;
    Renderer& renderer = rt.service<Renderer>();
    // Nothing stored, or a damaged value: High.
    EXPECT_EQ(GraphicsQuality::current(rt), QualityChoice::High);
    StoredPrefs::SetInt(GraphicsQuality::kPrefKey, 9);
    EXPECT_EQ(GraphicsQuality::current(rt), QualityChoice::High);

    GraphicsQuality::choose(rt, QualityChoice::Medium);
    EXPECT_EQ(StoredPrefs::GetInt(GraphicsQuality::kPrefKey), 1);
    EXPECT_EQ(renderer.options().quality, RenderQuality::Medium);
    EXPECT_FALSE(renderer.autoQuality());

    // The flag's choice is used for the run and never stored.
    GraphicsQuality::setForRun(rt, QualityChoice::Low);
    EXPECT_EQ(GraphicsQuality::current(rt), QualityChoice::Low);
    EXPECT_EQ(renderer.options().quality, RenderQuality::Low);
    EXPECT_EQ(StoredPrefs::GetInt(GraphicsQuality::kPrefKey), 1);

    // Auto starts at High and leaves the level to the renderer's timing.
    GraphicsQuality::setForRun(rt, QualityChoice::Auto);
    EXPECT_TRUE(renderer.autoQuality());
    EXPECT_EQ(renderer.options().quality, RenderQuality::High);

    // The player's pick replaces the run's choice and is stored.
    GraphicsQuality::choose(rt, QualityChoice::Low);
    EXPECT_FALSE(renderer.autoQuality());
    EXPECT_EQ(GraphicsQuality::current(rt), QualityChoice::Low);
    EXPECT_EQ(StoredPrefs::GetInt(GraphicsQuality::kPrefKey), 0);

    // A new run starts from the stored choice.
    Runtime next;
    EXPECT_EQ(GraphicsQuality::current(next), QualityChoice::Low);
}

} // namespace
