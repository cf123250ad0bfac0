#include "game/frame/Settings.h"
#include "engine/core/Log.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

using game::Settings;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    testing_support::TempDir dir;

    std::filesystem::path write(const std::string& text) {
        const auto path = dir / "settings.toml";
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(SettingsTest, ShippedFileLoadsEveryFieldWithoutLoggingTheKey) {
    engine::LogCapture log;
    std::string error;
    const auto s = Settings::load(testing_support::assetsDir() / "settings.toml", &error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->OyunURL, "market://details?id=com.velqor.drive");
    EXPECT_FALSE(s->BannerID.empty());
    EXPECT_FALSE(s->InterstitialID.empty());
    EXPECT_FALSE(s->VideoID.empty());
    EXPECT_FALSE(s->OneSignalKey.empty());
    EXPECT_EQ(s->GamesListUrl, "http://127.0.0.1:8765/Oyunlar.xml");
    EXPECT_EQ(s->ProductName, "Velqor Drive");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SettingsTest, UnknownKeysAndMissingFieldsAreWarnings) {
    engine::LogCapture log;
    const auto s = Settings::load(write("OyunURL = \"market://x\"\n"
                                        "OneSignalKey = \"secret-123\"\n"
                                        "BannerColour = \"red\"\n"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->OyunURL, "market://x");
    EXPECT_EQ(s->OneSignalKey, "secret-123");
    EXPECT_EQ(s->VideoID, "");
    EXPECT_EQ(log.count("unknown key BannerColour"), 1u);
    EXPECT_EQ(log.count("has no VideoID"), 1u);
    EXPECT_EQ(log.count("secret-123"), 0u);
}

TEST_F(SettingsTest, BrokenFilesAreErrorsThatSayWhy) {
    const std::pair<std::string, std::string> cases[] = {
        {"OyunURL = \n", "not valid TOML (line 1"},
        {"BannerID = \"a\"\nBannerID = \"b\"\n", "not valid TOML (line 2"},
        {"BannerID = 5\n", "BannerID must be a string (line 1)"},
        {"[VideoID]\nx = \"y\"\n", "VideoID must be a string"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(Settings::load(write(text), &error));
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(Settings::load(dir / "absent.toml", &error));
    EXPECT_NE(error.find("not found"), std::string::npos) << error;
}

} // namespace
