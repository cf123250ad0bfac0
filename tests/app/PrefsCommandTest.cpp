// `velqor prefs`: what support staff type, what they read back, and clear refusals.
#include "app/PrefsCommand.h"

#include "engine/io/StoredPrefs.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace {

// Runs the prefs command inside the test process and compares its exit code, output and error
// text. Some tests work on the store that a StoredPrefs::Scope makes current, others name a folder
// and let the command find the store there. The damage test goes in strict order: fill a store,
// overwrite part of its file, look at it, repair it, look again. Snapshots of the folder's bytes
// show which of those steps changed anything.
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
    // Declared after the folder, so the store's scope ends before the folder object does.
    engine::StoredPrefs::Scope store(dir.path());
    EXPECT_EQ(prefs("set-int", "selectedChar", {"2"}).code, 0);
    EXPECT_EQ(prefs("set-float", "Music_Volume", {"0.8"}).code, 0);
    EXPECT_EQ(prefs("set-string", "note", {"two words"}).code, 0);
    EXPECT_EQ(prefs("set-int-array", "photoNumbers", {"3", "-7", "12"}).code, 0);

    EXPECT_EQ(engine::StoredPrefs::GetInt("selectedChar"), 2);
    EXPECT_EQ(prefs("get", "note").out, "two words\n");
    EXPECT_EQ(prefs("get-int-array", "photoNumbers").out, "3 -7 12\n");
    // An int array is stored as a string value, so plain `get` and `list` show its encoded text,
    // and only `get-int-array` turns it back into numbers.
    EXPECT_EQ(prefs("get", "photoNumbers").out, "AQMAAAD5////DAAAAA==\n")
        << "the stored Base64 text";
    // Lines are key, type and value parted by tabs, in key order rather than the order of the sets
    // above.
    EXPECT_EQ(prefs("list").out,
              "Music_Volume\tfloat\t0.8\nnote\tstring\ttwo words\n"
              "photoNumbers\tstring\tAQMAAAD5////DAAAAA==\nselectedChar\tint\t2\n");
}

TEST(PrefsCommandTest, BadInputIsRefusedAndChangesNothing) {
    engine::StoredPrefs::Scope store;
    // The commands run while the table is being filled, all against the one store above. Code 2
    // marks a request that is wrong in itself, code 1 a proper request for a key that is not
    // there.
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
    // One look is enough for all the refused sets, since they share the key `k`.
    EXPECT_FALSE(engine::StoredPrefs::HasKey("k"));
}

// A store that cannot keep a change makes every set fail, with one line saying so; what is
// saved still reads back.
TEST(PrefsCommandTest, SetsFailWhenTheStoreCannotKeepThem) {
    testing_support::TempDir dir;
    {
        // The block ends the scope, so the value 2 is saved and the store closed before the folder
        // loses its write permission.
        engine::StoredPrefs::Scope saved(dir.path());
        ASSERT_EQ(prefs("set-int", "selectedChar", {"2"}).code, 0);
    }
    // No write bit is left, while read and execute stay for the owner and others, so the saved
    // store can still be found and read.
    std::filesystem::permissions(
        dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                        std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    // Permission bits do not hold back a superuser, so the attempt has to run without privileges.
    // The store is opened anew in there, under the permissions just set.
    const std::string seen = testing_support::runUnprivileged([&] {
        (void)engine::StoredPrefs::exchange(nullptr).release();
        engine::StoredPrefs::open(dir.path());
        const Outcome set = prefs("set-int", "selectedChar", {"5"});
        // Code, error text and the value read back travel out as one string: code 1, the refusal,
        // then the old 2 rather than the 5.
        return std::to_string(set.code) + " " + set.err + prefs("get", "selectedChar").out;
    });
    // Write permission is needed again to delete what is in the folder.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    EXPECT_EQ(seen, "1 prefs set-int: selectedChar was not stored\n2\n");

    engine::StoredPrefs::Scope memory; // kept for this run only: not stored either
    EXPECT_EQ(prefs("set-string", "note", {"x"}).code, 1);
}

// The folder is handed to the command instead of a current store, and the value list stays empty,
// so this suits actions that take at most a key.
Outcome prefsIn(const std::filesystem::path& folder, std::string action, std::string key = {}) {
    std::ostringstream out, err;
    int code = app::runPrefsCommandIn(folder, {std::move(action), std::move(key), {}}, out, err);
    return {code, out.str(), err.str()};
}

/// Every file of the folder with its bytes.
std::map<std::string, std::string> snapshot(const std::filesystem::path& folder) {
    // Keyed by file name, so comparing two snapshots notices a file that was added, removed or
    // changed by a single byte.
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(e.path(), std::ios::binary);
        files[e.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
    }
    return files;
}

// Looking inside never changes the folder, sound or damaged: a damaged store is reported and
// read as far as it can be. Only `repair` moves it aside and keeps what could be read.
TEST(PrefsCommandTest, LookingChangesNothingAndOnlyRepairMendsADamagedStore) {
    testing_support::TempDir dir;
    const auto data = dir / "data";
    EXPECT_EQ(prefsIn(data, "list").code, 0);
    EXPECT_FALSE(std::filesystem::exists(data)) << "a look makes no folder or store";
    {
        engine::StoredPrefs::Scope store(data);
        // 60 values of 300 bytes make 18,000 bytes, spread over several 4096-byte pages, so that
        // spoiling one page loses some values and not all.
        for (int i = 0; i < 60; ++i)
            engine::StoredPrefs::SetString("Car" + std::to_string(i) + "Paint",
                                           std::string(300, 'p'));
    }
    // Taken after the scope has ended, so the writes are finished and later differences come from
    // the commands alone.
    const auto sound = snapshot(data);
    for (const char* action : {"list", "get", "get-int-array"}) {
        SCOPED_TRACE(action);
        EXPECT_EQ(prefsIn(data, action, "Car7Paint").code, 0);
        EXPECT_EQ(snapshot(data), sound);
    }
    const std::string everything = prefsIn(data, "list").out;

    {
        // Opening for both reading and writing keeps the existing bytes; output alone would empty
        // the file.
        std::fstream f(data / "prefs.sqlite3", std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(3 * 4096); // a leaf page of the table
        const std::string junk(4096, '\x5a');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    const auto damaged = snapshot(data);
    const Outcome list = prefsIn(data, "list");
    EXPECT_EQ(list.code, app::kDamagedStoreExit);
    EXPECT_NE(list.err.find("damaged"), std::string::npos) << list.err;
    EXPECT_NE(list.err.find("prefs repair"), std::string::npos) << list.err;
    // One line per value. A 4096-byte page has room for at most 13 values of 300 bytes, so about
    // 47 of the 60 should remain; 40 leaves some slack, and fewer than 60 proves that the damage
    // hit real values.
    const auto lines = std::count(list.out.begin(), list.out.end(), '\n');
    EXPECT_GE(lines, 40) << "what can be read is shown";
    EXPECT_LT(lines, 60);
    // Which keys survive is not fixed, so the key is taken from the list itself, up to its first
    // tab.
    const std::string firstKey = list.out.substr(0, list.out.find('\t'));
    EXPECT_EQ(prefsIn(data, "get", firstKey).out, std::string(300, 'p') + "\n");
    EXPECT_EQ(snapshot(data), damaged) << "nothing moved, mended or made";

    const Outcome repair = prefsIn(data, "repair");
    EXPECT_EQ(repair.code, 0) << repair.err;
    EXPECT_NE(repair.out.find(std::to_string(lines) + " values that could be read are kept"),
              std::string::npos)
        << repair.out;
    const Outcome after = prefsIn(data, "list");
    EXPECT_EQ(after.code, 0) << after.err;
    // Repair keeps exactly what the look at the damaged store could read, and the next check
    // confirms that this is less than the full list.
    EXPECT_EQ(after.out, list.out);
    EXPECT_NE(everything, after.out);
    std::size_t aside = 0;
    // The && is worked out before the +=, so a file adds 1 only when both its name and its bytes
    // match.
    for (const auto& [name, bytes] : snapshot(data))
        aside += name.starts_with("prefs.sqlite3.corrupt-") && bytes == damaged.at("prefs.sqlite3");
    EXPECT_EQ(aside, 1u) << "the damaged file is kept aside as it was";
    // A second repair has nothing left to mend and says so.
    EXPECT_NE(prefsIn(data, "repair").out.find("sound"), std::string::npos);
}

} // namespace
