// The command table: numbers are checked before a command runs, usage comes from the table,
// Windows line ends are fine, a run limit ends a long script, the README lists every command.
#include "app/GameCommands.h"
#include "app/ScriptDriver.h"

#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace engine;

namespace {

class Gauge : public Component {
    VQ_COMPONENT(Gauge)
public:
    int count = 0;
    float level = 0.5f;
    bool lit = false;
    Vector3 offset;
    void describe(FieldList& f) override {
        f.add("count", count);
        f.add("level", level);
        f.add("lit", lit);
        f.add("offset", offset);
    }
};

struct ScriptCommandsTest : ::testing::Test {
    Runtime rt;
    std::ostringstream out;
    app::ScriptDriver driver{rt, 1.0f / 60, out};
    Gauge* gauge = nullptr;

    ScriptCommandsTest() {
        app::addGameCommands(driver, rt, {});
        gauge = &rt.createObject("Dial").addComponent<Gauge>();
    }
};

TEST_F(ScriptCommandsTest, BadNumbersAreRefusedBeforeAnythingRuns) {
    struct Case {
        const char* line;
        const char* said;
    };
    const Case cases[] = {
        {"wait inf", "SECONDS must be a finite number, got 'inf'"},
        {"wait nan", "SECONDS must be a finite number, got 'nan'"},
        {"wait 1e30", "SECONDS must be from 0 to 3600, got '1e30'"},
        {"wait -1", "SECONDS must be from 0 to 3600"},
        {"wait 2s", "SECONDS must be a finite number, got '2s'"},
        {"frames 2147483647", "N must be from 0 to 1000000"},
        {"frames 99999999999", "N must be a whole number"},
        {"frames 1.5", "N must be a whole number"},
        {"touch down inf 0 0", "ID must be a whole number, got 'inf'"},
        {"touch down 0 nan 0", "X must be a finite number, got 'nan'"},
        {"place Dial 12abc 0 0", "X must be a finite number, got '12abc'"},
        {"expect near Dial 0 0 0 inf", "usage: expect near OBJ X Y Z TOL"},
        {"set field Dial Gauge.level 12abc", "bad value '12abc' for Gauge.level"},
        {"set field Dial Gauge.level inf", "bad value 'inf' for Gauge.level"},
        {"set field Dial Gauge.count 3x", "bad value '3x' for Gauge.count"},
        {"set field Dial Gauge.offset 1,2,nan", "bad value '1,2,nan' for Gauge.offset"},
        {"activate Dial maybe", "ON must be true or false, got 'maybe'"},
    };
    for (const Case& c : cases) {
        std::ostringstream o;
        app::ScriptDriver d(rt, 1.0f / 60, o);
        app::addGameCommands(d, rt, {});
        long before = rt.time().frameCount();
        EXPECT_EQ(d.runText(c.line), 1) << c.line;
        EXPECT_NE(o.str().find(c.said), std::string::npos) << c.line << "\n" << o.str();
        EXPECT_EQ(rt.time().frameCount(), before) << c.line << " stepped frames";
    }
    EXPECT_FLOAT_EQ(gauge->level, 0.5f);
    EXPECT_EQ(gauge->count, 0);
}

TEST_F(ScriptCommandsTest, FieldsAndChecksShareTheWordParser) {
    EXPECT_EQ(driver.runText("set field Dial Gauge.lit on\n"
                             "expect field Dial Gauge.lit true\n"
                             "set field Dial Gauge.lit 0\n"
                             "expect field Dial Gauge.lit off\n"
                             "set field Dial Gauge.level +2.5\n"
                             "expect field Dial Gauge.level 2.5\n"
                             "set field Dial Gauge.offset (1, 2, 3)\n"
                             "expect field Dial Gauge.offset 1 2 3\n"
                             "activate Dial 1\n"
                             "expect active Dial on\n"),
              0)
        << out.str();
    EXPECT_TRUE(gauge->lit == false);
    EXPECT_FLOAT_EQ(gauge->level, 2.5f);
}

TEST_F(ScriptCommandsTest, AWrongLineGetsTheUsageOfEveryForm) {
    EXPECT_EQ(driver.runText("place Dial 1 2"), 1);
    EXPECT_NE(out.str().find("missing Z; usage: place OBJ X Y Z | place OBJ at OBJ2"),
              std::string::npos)
        << out.str();
}

TEST_F(ScriptCommandsTest, WindowsLineEndsReadLikeAnyOther) {
    EXPECT_EQ(driver.runText("frames 2\r\nwait 0.05\r\nexpect near Dial 0 0 0 0.01\r\n"
                             "expect scene \"\"\r\n"),
              0)
        << out.str();
    EXPECT_EQ(driver.passed(), 2);
    EXPECT_EQ(rt.time().frameCount(), 5);
}

TEST_F(ScriptCommandsTest, ARunLimitEndsALongScriptAsAFailure) {
    driver.setRunLimit(10, -1);
    EXPECT_EQ(driver.runText("frames 4\nexpect scene \"\"\nframes 1000000\nexpect scene \"\"\n"),
              1);
    EXPECT_EQ(rt.time().frameCount(), 10);
    EXPECT_EQ(driver.passed(), 1);
    EXPECT_NE(out.str().find("FAILED line 3: frames 1000000\n  the run reached its limit "
                             "(--frames 10); the rest of the script did not run"),
              std::string::npos)
        << out.str();

    std::ostringstream o;
    app::ScriptDriver bySeconds(rt, 1.0f / 60, o);
    bySeconds.setRunLimit(-1, 0.5);
    EXPECT_EQ(bySeconds.runText("wait 0.25\nwait 3600\n"), 1);
    EXPECT_EQ(rt.time().frameCount(), 10 + 30);
    EXPECT_NE(o.str().find("(--seconds 0.5)"), std::string::npos) << o.str();

    std::ostringstream fits;
    app::ScriptDriver within(rt, 1.0f / 60, fits);
    within.setRunLimit(100, 10);
    EXPECT_EQ(within.runText("frames 99\n"), 0) << fits.str();
}

TEST(ScriptCommandList, TheReadmeListsEveryCommand) {
    const char* assets = std::getenv("VELQOR_ASSETS");
    ASSERT_NE(assets, nullptr);
    std::ifstream in(std::string(assets) + "/../README.md");
    ASSERT_TRUE(in);
    std::stringstream readme;
    readme << in.rdbuf();
    std::string list = app::listGameCommands();
    EXPECT_NE(readme.str().find("```\n" + list + "```\n"), std::string::npos)
        << "the README's command list is not `velqor --list-commands`:\n"
        << list;
}

} // namespace
