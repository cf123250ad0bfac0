/*
 * Checks which addresses Browser::openUrl accepts, and that App holds a quit request until it is
 * reset. Both keep static state, so the fixture empties the opened list around its test and the
 * quit test resets App at both ends.
 */
#include "engine/platform/Browser.h"
#include "engine/platform/App.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

using engine::Browser;

namespace {

class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        Browser::setHeadless(true); // never launch a real browser from a test
        Browser::clearOpened();
    }
    void TearDown() override { Browser::clearOpened(); }
};

TEST_F(BrowserTest, OnlyWebAndStoreLinksAreOpenedAndRecorded) {
    struct Case {
        const char* url;
        bool allowed;
    };
    // The scheme is matched whatever its case, but nothing is trimmed: a leading space is enough
    // for a refusal, as is a scheme name with no colon after it.
    const Case cases[] = {
        {"https://example.com/page", true},
        {"http://127.0.0.1:8765/Oyunlar.xml", true},
        {"market://details?id=com.velqor.drive", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"ftp://example.com/x", false},
        {"mailto:someone@example.com", false},
        {"", false},
        {"example.com/no-scheme", false},
        {" https://leading-space.example", false},
        {"https", false},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Made anew for each row, so a refusal logged for one address isn't counted for the next.
        engine::LogCapture log;
        EXPECT_EQ(Browser::openUrl(c.url), c.allowed);
        EXPECT_EQ(log.contains("refused"), !c.allowed);
        if (c.allowed)
            expected.emplace_back(c.url);
    }
    EXPECT_EQ(Browser::opened(), expected);
}

TEST(AppTest, QuitIsARequestTheLoopReads) {
    engine::App::reset();
    EXPECT_FALSE(engine::App::quitRequested());
    engine::App::quit();
    engine::App::quit();
    EXPECT_TRUE(engine::App::quitRequested());
    EXPECT_EQ(engine::App::quitCount(), 2);
    engine::App::reset();
    EXPECT_FALSE(engine::App::quitRequested());
}

} // namespace
