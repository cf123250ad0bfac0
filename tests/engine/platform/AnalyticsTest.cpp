/*
 * Checks the text that Analytics appends to analytics.jsonl in the data folder, and that an event
 * is turned down when no folder is set. DataFolder is static state, so the fixture points it at
 * its own temporary directory before a test and clears it afterwards. The tests make their calls
 * first, then read the file back and compare all lines at once, which makes call order, key order
 * and number format part of the check.
 */
#include "engine/platform/Analytics.h"

#include "engine/io/DataFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

using engine::Analytics;

namespace {

// A file that can't be opened gives an empty list, not an error, so a missing file shows up as a
// failed comparison.
std::vector<std::string> readLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine::DataFolder::set(tmp.path())); }
    void TearDown() override { engine::DataFolder::clear(); }
    testing_support::TempDir tmp;
};

TEST_F(AnalyticsTest, EachCallAppendsOneJsonLine) {
    EXPECT_TRUE(Analytics::customEvent("Score", {{"playerScore", 42}}));
    EXPECT_TRUE(Analytics::customEvent("Mixed", {{"ok", true}, {"ratio", 0.25}, {"who", "Ayşe"}}));
    EXPECT_TRUE(Analytics::customEvent("Empty"));
    EXPECT_TRUE(Analytics::setUserBirthYear(1994));
    EXPECT_TRUE(Analytics::setUserGender(engine::AnalyticsGender::Female));
    EXPECT_TRUE(Analytics::setUserId("player-7"));
    EXPECT_TRUE(Analytics::transaction("paint.pack", 4.99, "TRY", "receipt", "sig"));
    // JSON has no NaN: the call still succeeds and the value is written as null.
    EXPECT_TRUE(Analytics::customEvent("Odd", {{"nan", std::nan("")}}));

    const std::vector<std::string> expected = {
        R"({"type":"customEvent","name":"Score","data":{"playerScore":42}})",
        R"({"type":"customEvent","name":"Mixed","data":{"ok":true,"ratio":0.25,"who":"Ayşe"}})",
        R"({"type":"customEvent","name":"Empty","data":{}})",
        R"({"type":"userProperty","birthYear":1994})",
        R"({"type":"userProperty","gender":"female"})",
        R"({"type":"userProperty","userId":"player-7"})",
        R"({"type":"transaction","productId":"paint.pack","amount":4.99,"currency":"TRY","receiptPurchaseData":"receipt","signature":"sig"})",
        R"({"type":"customEvent","name":"Odd","data":{"nan":null}})",
    };
    EXPECT_EQ(readLines(tmp / "analytics.jsonl"), expected);
}

TEST_F(AnalyticsTest, StringsAreEscapedSoEveryLineStaysOneJsonObject) {
    std::string nasty = "a\"b\\c\nd\re\tf";
    nasty += '\x01';
    // Written raw, this tail would close the object and start a second line that reads as a record
    // of its own.
    nasty += "\"}\n{\"type\":\"forged\"}";
    EXPECT_TRUE(Analytics::customEvent(nasty, {{nasty, nasty}}));
    EXPECT_TRUE(Analytics::setUserId(nasty));

    const std::string esc = R"("a\"b\\c\nd\re\tf\u0001\"}\n{\"type\":\"forged\"}")";
    const std::vector<std::string> expected = {
        R"({"type":"customEvent","name":)" + esc + R"(,"data":{)" + esc + ":" + esc + "}}",
        R"({"type":"userProperty","userId":)" + esc + "}",
    };
    EXPECT_EQ(readLines(tmp / "analytics.jsonl"), expected);
}

TEST(AnalyticsNoFolderTest, WithoutADataFolderNothingIsWritten) {
    // This test runs outside the fixture, so it clears the shared folder itself.
    engine::DataFolder::clear();
    EXPECT_FALSE(Analytics::customEvent("Score", {{"playerScore", 1}}));
}

} // namespace
