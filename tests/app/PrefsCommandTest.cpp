// `velqor prefs`: what support staff type, what they read back, and clear refusals.
#include "app/PrefsCommand.h"

#include "engine/io/StoredPrefs.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct Outcome {
    int code;
    std::string out, err;
};

Outcome prefs(std::string action, std::string key = {}, std::vector<std::string> values = {}) {
    std::ostringstream out, err;
    int code =
        app::runPrefsCommand({std::move(action), std::move(key), std::move(values)}, out, err);
    return {code, out.str(), err.str()};
}

TEST(PrefsCommandTest, SetsAndReadsBackEveryKind) {
    testing_support::TempDir dir;
    engine::StoredPrefs::Scope store(dir.path());
    EXPECT_EQ(prefs("set-int", "selectedChar", {"2"}).code, 0);
    EXPECT_EQ(prefs("set-float", "Music_Volume", {"0.8"}).code, 0);
    EXPECT_EQ(prefs("set-string", "note", {"two words"}).code, 0);
    EXPECT_EQ(prefs("set-int-array", "photoNumbers", {"3", "-7", "12"}).code, 0);

    EXPECT_EQ(engine::StoredPrefs::GetInt("selectedChar"), 2);
    EXPECT_EQ(prefs("get", "note").out, "two words\n");
    EXPECT_EQ(prefs("get-int-array", "photoNumbers").out, "3 -7 12\n");
    EXPECT_EQ(prefs("get", "photoNumbers").out, "AQMAAAD5////DAAAAA==\n")
        << "the stored Base64 text";
    EXPECT_EQ(prefs("list").out,
              "Music_Volume\tfloat\t0.8\nnote\tstring\ttwo words\n"
              "photoNumbers\tstring\tAQMAAAD5////DAAAAA==\nselectedChar\tint\t2\n");
}

TEST(PrefsCommandTest, BadInputIsRefusedAndChangesNothing) {
    engine::StoredPrefs::Scope store;
    struct Case {
        Outcome run;
        int code;
        const char* message;
    } cases[] = {
        {prefs("set-int", "k", {"12abc"}), 2, "not an int"},
        {prefs("set-float", "k", {"fast"}), 2, "not a float"},
        {prefs("set-int-array", "k", {"1", "x"}), 2, "not an int"},
        {prefs("set-int", "k", {}), 2, "one VALUE"},
        {prefs("get", "", {}), 2, "a KEY is needed"},
        {prefs("get", "absent", {}), 1, "no key 'absent'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.run.code, c.code) << c.message;
        EXPECT_NE(c.run.err.find(c.message), std::string::npos) << c.run.err;
    }
    EXPECT_FALSE(engine::StoredPrefs::HasKey("k"));
}

// A store that cannot keep a change makes every set fail, with one line saying so; what is
// saved still reads back.
TEST(PrefsCommandTest, SetsFailWhenTheStoreCannotKeepThem) {
    testing_support::TempDir dir;
    {
        engine::StoredPrefs::Scope saved(dir.path());
        ASSERT_EQ(prefs("set-int", "selectedChar", {"2"}).code, 0);
    }
    std::filesystem::permissions(
        dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                        std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    const std::string seen = testing_support::runUnprivileged([&] {
        (void)engine::StoredPrefs::exchange(nullptr).release();
        engine::StoredPrefs::open(dir.path());
        const Outcome set = prefs("set-int", "selectedChar", {"5"});
        return std::to_string(set.code) + " " + set.err + prefs("get", "selectedChar").out;
    });
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    EXPECT_EQ(seen, "1 prefs set-int: selectedChar was not stored\n2\n");

    engine::StoredPrefs::Scope memory; // kept for this run only: not stored either
    EXPECT_EQ(prefs("set-string", "note", {"x"}).code, 1);
}

} // namespace
