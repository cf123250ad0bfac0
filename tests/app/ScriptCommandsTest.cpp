// The command table: numbers are checked before a command runs, usage comes from the table,
// Windows line ends are fine, a run limit ends a long script, the README lists every command,
// and every check the table marks counts in "N passed".
#include "app/GameCommands.h"
#include "app/ScriptDriver.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/DataFolder.h"
#include "engine/io/StoredPrefs.h"
#include "engine/platform/Browser.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

using namespace engine;

namespace {

// Feeds script text to app::ScriptDriver and checks its return code, its messages, its pass and
// fail counts and how many frames the Runtime advanced. This component gives the scripts fields of
// several types to set and read, under names such as `Gauge.level`. The fixture puts it on an
// object called Dial and adds the game's commands to a driver that writes to a string stream.
// Tests that need clean counts or output make further drivers on the same Runtime, so frame counts
// carry on from one driver to the next.
class Gauge : public Component {
    VQ_COMPONENT(Gauge)
public:
    static inline int turns = 0;
    int count = 0;
    float level = 0.5f;
    bool lit = false;
    Vector3 offset;
    // Scripts reach a field only by the name given here, and `set field` writes through to the
    // member itself.
    void describe(FieldList& f) override {
        f.add("count", count);
        f.add("level", level);
        f.add("lit", lit);
        f.add("offset", offset);
    }
};

// Built during static initialisation, so the static field is known by name before a test runs; no
// Gauge object is needed to read it.
const RegisterClassFields gaugeClassFields{"Gauge",
                                           [](FieldList& f) { f.add("turns", Gauge::turns); }};

struct ScriptCommandsTest : ::testing::Test {
    Runtime rt;
    std::ostringstream out;
    // Declared after `rt` and `out`, which it is built from: members are made in this order and
    // destroyed in reverse.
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
    // Parsing and range are refused with different words: 1e30 is a finite number but beyond 3600,
    // and 2147483647 is a whole number but beyond 1000000, while 99999999999 already fails as a
    // whole number. Trailing letters spoil a number, as in `2s`. The bad tolerance of `expect
    // near` brings up the usage line instead of a message about TOL.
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
        // A new driver and stream for each line, so a message found in the output belongs to this
        // line alone.
        std::ostringstream o;
        app::ScriptDriver d(rt, 1.0f / 60, o);
        app::addGameCommands(d, rt, {});
        // The Runtime is shared by all the cases, so frames are compared with the count just
        // before the line.
        long before = rt.time().frameCount();
        EXPECT_EQ(d.runText(c.line), 1) << c.line;
        EXPECT_NE(o.str().find(c.said), std::string::npos) << c.line << "\n" << o.str();
        EXPECT_EQ(rt.time().frameCount(), before) << c.line << " stepped frames";
    }
    // The refused `set field` lines left the starting values in place; not even the leading 12 of
    // `12abc` was stored.
    EXPECT_FLOAT_EQ(gauge->level, 0.5f);
    EXPECT_EQ(gauge->count, 0);
}

TEST_F(ScriptCommandsTest, FieldsAndChecksShareTheWordParser) {
    // Setting and checking use different spellings on purpose: `on` is read back as `true`, `0` as
    // `off`, `+2.5` as `2.5`, and a bracketed vector with commas as three bare numbers.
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
    // Two numbers fit neither form of `place`. The message names the first missing argument and
    // then shows both forms.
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
    // `frames` and `wait` are not checks, so only the two `expect` lines count.
    EXPECT_EQ(driver.passed(), 2);
    // 2 frames, then 0.05 s at 60 frames a second is 3 more.
    EXPECT_EQ(rt.time().frameCount(), 5);
}

TEST_F(ScriptCommandsTest, ARunLimitEndsALongScriptAsAFailure) {
    // The limits are frames and then seconds; -1 leaves that one off. After `frames 4` only 6
    // frames are left, so the million is cut off at frame 10 and the last check does not run,
    // which leaves one pass.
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
    // This limit is in seconds: 0.5 s is 30 frames, 15 used by the first wait and 15 by the start
    // of the second.
    bySeconds.setRunLimit(-1, 0.5);
    EXPECT_EQ(bySeconds.runText("wait 0.25\nwait 3600\n"), 1);
    // The limit covers this driver's own run; the 10 frames already on the shared Runtime do not
    // use it up.
    EXPECT_EQ(rt.time().frameCount(), 10 + 30);
    EXPECT_NE(o.str().find("(--seconds 0.5)"), std::string::npos) << o.str();

    std::ostringstream fits;
    app::ScriptDriver within(rt, 1.0f / 60, fits);
    // 99 frames are 1.65 s, inside both limits, so setting a limit does not by itself fail a
    // script.
    within.setRunLimit(100, 10);
    EXPECT_EQ(within.runText("frames 99\n"), 0) << fits.str();
}

// Whether a passing line counts is marked in the table, not read from the command's name: a
// check of any name counts, a command whose first word is "expect" does not.
TEST_F(ScriptCommandsTest, TheTableMarksWhatCountsAsACheck) {
    int resets = 0;
    // `N:int` gives the argument's name and type. A check passes by returning an empty string;
    // other text is what it saw instead.
    driver.addCheck("verify", "N:int", "a check by another name", [](const app::ScriptArgs& a) {
        return a.integer("N") == 1 ? std::string() : "seen 1";
    });
    driver.addCommand("expect reset", "", "a command named like a check",
                      [&resets](const app::ScriptArgs&) {
                          ++resets;
                          return std::string();
                      });
    EXPECT_EQ(driver.runText("verify 1\nexpect reset\nverify 1\n"), 0) << out.str();
    EXPECT_EQ(resets, 1);
    // Three lines ran, but the one added with addCommand does not count, although its name begins
    // with `expect`.
    EXPECT_EQ(driver.passed(), 2);
    EXPECT_NE(out.str().find("2 passed, 0 failed"), std::string::npos) << out.str();
    EXPECT_EQ(driver.runText("verify 2\n"), 1);
    EXPECT_EQ(driver.failed(), 1);
    const std::vector<std::string> forms = driver.checkForms();
    // The form shows the argument's name without its type.
    EXPECT_NE(std::find(forms.begin(), forms.end(), "verify N"), forms.end());
}

// The game's whole table: one line per check form that passes, and must count once. A check
// added to the table without a line here fails the comparison of the forms, and a check that
// the table does not mark (so a passing line never counted) fails its line.
struct EveryCheckTest : ScriptCommandsTest {
    // Declared before `prefs`, which opens its store in this folder, so the scope ends first and
    // the folder goes last.
    testing_support::TempDir dir;
    StoredPrefs::Scope prefs{dir.path()};

    EveryCheckTest() {
        // The data folder is a process-wide setting. `expect file Photo1.png` is looked up in it,
        // so it must be the folder that gets the photo below.
        DataFolder::set(dir.path());
        StoredPrefs::SetInt("selectedChar", 2);
        StoredPrefs::SetFloat("MusicVolume", 0.25f);
        StoredPrefs::SetString("LastGame", "Lanora Run");
        std::ofstream(dir / "Photo1.png") << "x";
        // Each object carries the one component its checks read. They are left where they are
        // created, beside Dial, which is why the `near` and `distance` checks pass.
        rt.createObject("Label").addComponent<Text>().text = "hello";
        rt.createObject("Icon").addComponent<Image>();
        rt.createObject("Speaker").addComponent<AudioSource>();
        rt.createObject("Walker").addComponent<Animator>().setFloat("Blend", 0.5f);
        // Must come before openUrl, so that the address is only noted for `expect opened` and no
        // real browser starts.
        Browser::setHeadless(true);
        Browser::openUrl("https://store.example/velqor");
        log::info("a line for the log");
    }
    // Other tests in the process must not inherit this folder, which goes away with the fixture.
    ~EveryCheckTest() override { DataFolder::clear(); }
};

TEST_F(EveryCheckTest, EveryCheckCountsWhenItPasses) {
    // Keys are the forms exactly as checkForms gives them, values a line that passes with the
    // fixture's setup. When you add a check to the table, add its line here, and set up in the
    // constructor whatever it reads.
    const std::map<std::string, std::string> passing = {
        {"expect scene NAME", "expect scene \"\""},
        {"expect active OBJ true|false", "expect active Dial true"},
        {"expect near OBJ X Y Z TOL", "expect near Dial 0 0 0 0.01"},
        {"expect near OBJ at OBJ2 TOL", "expect near Dial at Label 0.01"},
        {"expect distance OBJ OBJ2 >|< D", "expect distance Dial Label < 1"},
        {"expect static Class.field VALUE...", "expect static Gauge.turns 0"},
        {"expect field OBJ Class.field VALUE...", "expect field Dial Gauge.level 0.5"},
        {"expect count-tag TAG N", "expect count-tag Nothing 0"},
        {"expect log TEXT", "expect log \"a line for the log\""},
        {"expect nolog TEXT", "expect nolog \"never written\""},
        {"expect pref int KEY VALUE", "expect pref int selectedChar 2"},
        {"expect pref float KEY VALUE [TOL]", "expect pref float MusicVolume 0.25"},
        {"expect pref string KEY VALUE", "expect pref string LastGame \"Lanora Run\""},
        {"expect pref absent KEY", "expect pref absent Missing"},
        {"expect file RELPATH exists|absent", "expect file Photo1.png exists"},
        {"expect text OBJ TEXT", "expect text Label hello"},
        {"expect sprite OBJ NAME", "expect sprite Icon none"},
        {"expect color OBJ R G B A TOL", "expect color Icon 1 1 1 1 0.01"},
        {"expect playing OBJ true|false", "expect playing Speaker false"},
        {"expect volume VALUE TOL", "expect volume 1 0.01"},
        {"expect anim OBJ PARAM VALUE", "expect anim Walker Blend 0.5"},
        {"expect opened URL", "expect opened https://store.example/velqor"},
    };
    std::vector<std::string> forms = driver.checkForms();
    std::vector<std::string> covered;
    for (const auto& [form, line] : passing)
        covered.push_back(form);
    // The map hands out its keys in sorted order, so sorting the forms lets the two lists be
    // compared directly. The comparison works both ways: a form without a line fails, and so does
    // a line whose form is gone.
    std::sort(forms.begin(), forms.end());
    EXPECT_EQ(forms, covered) << "each check form needs a passing line here";
    for (const auto& [form, line] : passing) {
        SCOPED_TRACE(line);
        std::ostringstream o;
        app::ScriptDriver d(rt, 1.0f / 60, o);
        app::addGameCommands(d, rt, {});
        EXPECT_EQ(d.runText(line), 0) << o.str();
        // The return code alone is not enough: a command that is not marked as a check also
        // returns 0, but leaves this count at 0.
        EXPECT_EQ(d.passed(), 1) << o.str();
        EXPECT_NE(o.str().find("1 passed, 0 failed"), std::string::npos) << o.str();
    }
}

TEST(ScriptCommandList, TheReadmeListsEveryCommand) {
    const char* assets = std::getenv("VELQOR_ASSETS");
    // Stops the test here, since building a string from a null pointer is undefined.
    ASSERT_NE(assets, nullptr);
    // The README is looked for one level above the assets folder.
    std::ifstream in(std::string(assets) + "/../README.md");
    ASSERT_TRUE(in);
    std::stringstream readme;
    readme << in.rdbuf();
    std::string list = app::listGameCommands();
    // The list must fill its fenced block completely, so an extra, missing or reordered line in
    // the README fails as well as a changed one.
    EXPECT_NE(readme.str().find("```\n" + list + "```\n"), std::string::npos)
        << "the README's command list is not `velqor --list-commands`:\n"
        << list;
}

} // namespace
