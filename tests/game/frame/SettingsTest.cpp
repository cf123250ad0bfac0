/*
 * Loads settings files through `Settings::load` and checks the three ways it can end: a full
 * result, a result with warnings in the log, or no result and an error text that gives the reason.
 * Apart from the shipped file and the absent one, each input is written to a temporary folder
 * first. Missing and unknown keys only warn, while broken syntax, wrong types, deep nesting and
 * oversized files are refused.
 */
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

    // Each call replaces the same file, so load it before writing the next. The stream is a
    // temporary that closes at the end of its statement, so the text is on disk when the path is
    // returned.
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
    // An empty log covers two things at once: no warning about the shipped file, and no trace of
    // the key.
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
    // A missing field is left empty and the load still succeeds.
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

// `between` goes only between the parts: repeated("a", 3, ".") gives "a.a.a", a key of three
// segments.
std::string repeated(const std::string& part, int times, const std::string& between = "") {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += (i ? between : "") + part;
    return text;
}

// Hostile files are refused before the TOML reader sees them: it would recurse once per
// key segment, and it reads a file of any size.
TEST_F(SettingsTest, DeepKeysAndHugeFilesAreRefusedBeforeParsing) {
    // The table header with 65 segments is just one over the limit. In the last row the text alone
    // is 1 MiB, so the key and quotes around it take the file over.
    const std::pair<std::string, std::string> cases[] = {
        {repeated("a", 50000, ".") + " = 1\n", "nested deeper than 64 levels"},
        {"[" + repeated("a", 65, ".") + "]\n", "nested deeper than 64 levels"},
        {"x = " + repeated("{a=", 100) + "1" + repeated("}", 100) + "\n",
         "nested deeper than 64 levels"},
        {"x = " + repeated("[", 5000) + repeated("]", 5000) + "\n", "nested deeper than 64 levels"},
        {"BannerID = \"" + std::string(1024 * 1024, 'b') + "\"\n", "larger than 1 MiB"},
    };
    for (const auto& [text, expected] : cases) {
        // Cut to 40 characters, or a failure would print up to a megabyte.
        SCOPED_TRACE(text.substr(0, 40));
        std::string error;
        EXPECT_FALSE(Settings::load(write(text), &error));
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
    // Dots and brackets inside strings, comments and numbers are no nesting; 64 levels are fine.
    std::string error;
    // The key of 64 segments sits exactly at the limit, and the brackets and dotted key in its
    // value do not count on top of it.
    const auto s =
        Settings::load(write("BannerID = \"" + repeated("a.", 100) + "\" # " + repeated(".[", 100) +
                             "\n" + "x = 1.5\n'q.q' = '''" + repeated(".[{", 100) + "'''\n" +
                             repeated("b", 64, ".") + " = [[1], {c.d = 2}]\n"),
                       &error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->BannerID, repeated("a.", 100));
}

} // namespace
