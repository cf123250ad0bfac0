// The script driver: commands act on the running game, checks report what they saw.
#include "app/ScriptDriver.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/DataFolder.h"
#include "engine/io/StoredPrefs.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace engine;

namespace {

// Each frame raises both numbers by one, so a script can read how many frames were stepped. count
// belongs to the instance, while total is shared by the class and outlives every Runtime in the
// process, which is why the fixture zeroes it.
class Counter : public Component {
    VQ_COMPONENT(Counter)
public:
    int count = 0;
    std::string label = "start";
    static inline int total = 0;
    void onUpdate() override {
        ++count;
        ++total;
    }
    // The names given here are the ones scripts and dumps use after the type name, as in
    // "Counter.count", so renaming one breaks the script lines below.
    void describe(FieldList& f) override {
        f.add("count", count);
        f.add("label", label);
    }
};

// Member order matters: prefs is built from dir.path(), and driver from rt and out, so each must
// be declared after what it uses. Destruction runs in reverse, so the temporary folder goes last.
struct ScriptDriverTest : ::testing::Test {
    testing_support::TempDir dir;
    StoredPrefs::Scope prefs{dir.path()};
    Runtime rt;
    std::ostringstream out;
    // At 1/60 second per frame, "wait 0.5" comes to 0.5 * 60 = 30 frames.
    app::ScriptDriver driver{rt, 1.0f / 60, out};

    ScriptDriverTest() {
        DataFolder::set(dir.path());
        // Statics have no object to be found through, so they are registered under the class name
        // and reached with "expect static" and "set static".
        ClassFields::instance().registerClass("Counter",
                                              [](FieldList& f) { f.add("total", Counter::total); });
        // The tests rely on these exact values: Hud/Paint starts inactive, exactly one object
        // carries the tag PlayerCar, and the Roadster stands at (1, 2, 3).
        rt.registerScene("Garage", 1, [](Scene& s) {
            SceneObject& hud = s.create("Hud");
            hud.createChild("Paint").setActive(false);
            SceneObject& car = s.create("Roadster");
            car.setTag("PlayerCar");
            car.transform().setPosition({1, 2, 3});
            car.addComponent<Counter>();
        });
        rt.loadSceneNow("Garage");
        // Drops whatever the previous test counted, so total and the single Counter's count rise
        // together from 0.
        Counter::total = 0;
    }
    // The data folder is a process-wide setting. This body runs before the members are destroyed,
    // so the setting is gone before the folder it points to.
    ~ScriptDriverTest() override { DataFolder::clear(); }
};

TEST_F(ScriptDriverTest, PassingScriptCountsItsChecks) {
    StoredPrefs::SetInt("selectedChar", 2);
    log::info("No Internet!!");
    // The counts follow the frames: 3, then 3 + 30 = 33. "Paint" alone finds the same object as
    // "Hud/Paint", and "tag:PlayerCar" finds the Roadster by its tag.
    int code = driver.runText(R"(# a comment line
frames 3
expect scene Garage
expect field Roadster Counter.count 3
wait 0.5            # 30 more frames
expect field Roadster Counter.count 33
expect static Counter.total 33
expect active Hud/Paint false
activate Hud/Paint true
expect active Paint true
expect near Roadster 1 2 3 0.01
place Roadster 5 0 0
expect near tag:PlayerCar 5 0 0 0.01
set field Roadster Counter.label "two words"
expect field Roadster Counter.label "two words"
set static Counter.total 7
expect static Counter.total 7
expect count-tag PlayerCar 1
expect pref int selectedChar 2
expect pref absent CharacterSelected
expect file nothing.png absent
expect log "No Internet!!"
expect nolog "Corrupt preference file for "
)");
    EXPECT_EQ(code, 0) << out.str();
    EXPECT_EQ(driver.failed(), 0);
    // Only the expect lines are counted; frames, wait, activate, place and set add nothing when
    // they succeed.
    EXPECT_EQ(driver.passed(), 16);
    EXPECT_NE(out.str().find("16 passed, 0 failed"), std::string::npos);
}

TEST_F(ScriptDriverTest, FailedChecksPrintTheLineAndWhatWasSeen) {
    struct Case {
        const char* line;
        const char* seen;
    };
    // Nothing here steps a frame or stores a preference, so count is still 0 and selectedChar is
    // absent. "Player" finds nothing although "PlayerCar" exists, because the whole tag must
    // match. The last two lines are not checks, yet a command that cannot run must count as a
    // failure too.
    const Case cases[] = {
        {"expect scene City", "seen scene 'Garage'"},
        {"expect active Hud/Paint true", "seen active false"},
        {"expect field Roadster Counter.count 99", "seen 0"},
        {"expect near Roadster 0 0 0 0.5", "seen position (1.000, 2.000, 3.000)"},
        {"expect pref int selectedChar 1", "seen: absent"},
        {"expect count-tag Player 1", "seen 0"},
        {"expect log \"never written\"", "no such line"},
        {"activate Nobody true", "no object 'Nobody'"},
        {"fly away", "unknown command"},
    };
    for (const Case& c : cases) {
        std::ostringstream o;
        app::ScriptDriver d(rt, 1.0f / 60, o);
        EXPECT_EQ(d.runText(c.line), 1) << c.line;
        // The report must repeat the script line exactly as written, including any quotes.
        EXPECT_NE(o.str().find(std::string("FAILED line 1: ") + c.line), std::string::npos)
            << o.str();
        EXPECT_NE(o.str().find(c.seen), std::string::npos) << c.line << "\n" << o.str();
        EXPECT_NE(o.str().find("0 passed, 1 failed"), std::string::npos) << o.str();
    }
}

// Each check once with a line that must pass and once with a line that must fail: a check
// that passes either way would make every scenario using it worthless.
TEST_F(ScriptDriverTest, EachCheckPassesAndFailsOnItsOwnLines) {
    StoredPrefs::SetInt("selectedChar", 2);
    StoredPrefs::SetFloat("MusicVolume", 0.25f);
    StoredPrefs::SetString("LastGame", "Lanora Run");
    {
        // The inner block closes the stream, so the file is complete on disk before the checks
        // look for it in the data folder.
        std::ofstream png(dir / "Photo1.png");
        png << "x";
    }
    // Only z differs, so the distance is 7 - 3 = 4, and the limits 3.5 and 4.5 used below lie on
    // either side of it.
    rt.createObject("Lamp").transform().setPosition({1, 2, 7}); // 4 from the Roadster
    log::info("No Internet!!");
    struct Case {
        const char* line;
        bool passes;
    };
    // A third value after a float preference is the tolerance: 0.25 is 0.05 away from 0.3, so 0.1
    // accepts it and 0.01 does not. An absent key must fail even when compared with 0, or a
    // preference that was never saved would look correct. The static total stays 0 because no case
    // steps a frame.
    const Case cases[] = {
        {"expect distance Roadster Lamp < 4.5", true},
        {"expect distance Roadster Lamp < 3.5", false},
        {"expect distance Roadster Lamp > 3.5", true},
        {"expect distance Roadster Lamp > 4.5", false},
        {"expect distance tag:PlayerCar Lamp < 4.01", true},
        {"expect pref float MusicVolume 0.25", true},
        {"expect pref float MusicVolume 0.5", false},
        {"expect pref float MusicVolume 0.3 0.1", true},
        {"expect pref float MusicVolume 0.3 0.01", false},
        {"expect pref float Missing 0", false},
        {"expect pref string LastGame \"Lanora Run\"", true},
        {"expect pref string LastGame Lanora", false},
        {"expect pref string Missing \"\"", false},
        {"expect pref int selectedChar 2", true},
        {"expect pref int selectedChar 3", false},
        {"expect pref absent selectedChar", false},
        {"expect file Photo1.png exists", true},
        {"expect file Photo1.png absent", false},
        {"expect file Photo2.png exists", false},
        {"expect file Photo2.png absent", true},
        {"expect scene Garage", true},
        {"expect active Hud/Paint true", false},
        {"expect active Hud/Paint false", true},
        {"expect near Roadster 1 2 3 0.01", true},
        {"expect near Roadster 1 2 3.1 0.05", false},
        {"expect near Lamp at Roadster 4.01", true},
        {"expect near Lamp at Roadster 3.9", false},
        {"expect count-tag PlayerCar 1", true},
        {"expect count-tag PlayerCar 0", false},
        {"expect field Roadster Counter.label start", true},
        {"expect field Roadster Counter.label stop", false},
        {"expect static Counter.total 0", true},
        {"expect static Counter.total 1", false},
        {"expect log \"No Internet!!\"", true},
        {"expect log \"never written\"", false},
        {"expect nolog \"never written\"", true},
        {"expect nolog \"No Internet!!\"", false},
    };
    for (const Case& c : cases) {
        std::ostringstream o;
        app::ScriptDriver d(rt, 1.0f / 60, o);
        EXPECT_EQ(d.runText(c.line), c.passes ? 0 : 1) << c.line << "\n" << o.str();
        // The count is checked as well as the exit code: a line that was skipped would also return
        // 0, but it would not raise passed().
        EXPECT_EQ(d.passed(), c.passes ? 1 : 0) << c.line;
    }
}

TEST_F(ScriptDriverTest, DumpWritesEveryObjectWithItsFields) {
    std::string path = (dir / "dump.json").string();
    // Two frames make both the instance's count and the shared total 2, the numbers looked for in
    // the file.
    EXPECT_EQ(driver.runText("frames 2\ndump " + path + "\n"), 0);
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string json = ss.str();
    // These searches compare raw text, so key order and spacing in the dump matter. This one also
    // shows that inactive objects are written.
    EXPECT_NE(json.find("\"path\": \"Hud/Paint\", \"activeSelf\": false"), std::string::npos)
        << json;
    EXPECT_NE(json.find("\"type\": \"Counter\""), std::string::npos);
    EXPECT_NE(json.find("\"count\": 2"), std::string::npos);
    EXPECT_NE(json.find("\"position\": [1,2,3]"), std::string::npos);
    EXPECT_NE(json.find("\"Counter\": {\"total\": 2}"), std::string::npos);
}

TEST(ScriptWordsTest, QuotedTextIsOneWord) {
    // The quotes go, but the space before the closing quote stays, since log searches may depend
    // on it.
    EXPECT_EQ(app::splitScriptWords(R"(expect log "Corrupt preference file for " x)"),
              (std::vector<std::string>{"expect", "log", "Corrupt preference file for ", "x"}));
    // An empty pair of quotes still gives a word; dropping it would leave the command one argument
    // short.
    EXPECT_EQ(app::splitScriptWords(R"(type Field "")"),
              (std::vector<std::string>{"type", "Field", ""}));
}

} // namespace

// The browser's frame loop plays a script one frame per advance(): each call steps exactly
// one frame, lines between frames run in the same call, a command's queued action runs
// after its frames, and the summary comes when the script ends, as with runText.
TEST_F(ScriptDriverTest, AdvancingStepsOneFrameAtATime) {
    int releases = 0;
    // The handler returns at once: its frames and its action are only queued, and later advance()
    // calls carry them out. The reference to releases is valid because the script ends within this
    // test.
    driver.addCommand("press", "", "two frames, then a release", [&](const app::ScriptArgs&) {
        driver.stepFrames(1);
        driver.then([&] {
            ++releases;
            return std::string(releases == 1 ? "" : "released twice");
        });
        driver.stepFrames(1);
        return std::string();
    });
    // start() steps no frame itself: the total is 1 after the first advance().
    driver.start("frames 2\n"
                 "expect field Roadster Counter.count 2\n"
                 "press\n"
                 "expect field Roadster Counter.count 4\n"
                 "# a comment, then the end\n");
    int steps = 0;
    // Calls 1 and 2 step "frames 2". Call 3 runs the first check and the press, then steps the
    // press's first frame; call 4 steps its second, and by then the release has run. Call 5 runs
    // the last check, finds no frame left to step and returns false, so steps ends at 4.
    while (driver.advance()) {
        ++steps;
        EXPECT_EQ(Counter::total, steps) << "one frame per advance";
        EXPECT_EQ(releases, steps >= 4 ? 1 : 0) << "the release waits for the press's frames";
        EXPECT_FALSE(driver.finished());
    }
    EXPECT_EQ(steps, 4);
    EXPECT_TRUE(driver.finished());
    EXPECT_FALSE(driver.advance()) << "an ended script steps nothing";
    EXPECT_EQ(Counter::total, 4);
    EXPECT_EQ(driver.exitCode(), 0);
    // Both expect lines count; the press succeeds without being counted as a check.
    EXPECT_NE(out.str().find("2 passed, 0 failed"), std::string::npos) << out.str();
}
