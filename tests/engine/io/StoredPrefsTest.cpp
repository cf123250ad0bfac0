/*
 * Exercises a process-wide store of typed values kept in an SQLite file: what each getter returns,
 * how integer arrays are encoded, and what survives reopening, damage, missing write permission
 * and a killed process. Tests that damage the store close it first, overwrite bytes of
 * prefs.sqlite3 at 4096-byte page offsets, then open it again and compare entries and log lines.
 * Code run in a child process first lets go of the store it inherited, then opens the folder
 * itself. Since the store is shared state, the order of close, edit and open matters throughout.
 */
#include "engine/io/StoredPrefs.h"
#include "engine/core/Log.h"
#include "engine/io/Base64.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

#include <climits>
#include <cmath>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

using engine::StoredPrefs;

namespace {

// The scope is declared after the folder it opens, so it is destroyed first and ends while the
// folder still exists.
class StoredPrefsTest : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    StoredPrefs::Scope scope{dir.path()};

    // Closes and opens the same folder, so that later reads depend on what reached the file. A
    // failed ASSERT here returns from this helper only; the calling test carries on.
    void reopen() {
        StoredPrefs::close();
        ASSERT_TRUE(StoredPrefs::open(dir.path()));
    }
};

TEST_F(StoredPrefsTest, BoolIsTrueOnlyForTheIntOne) {
    StoredPrefs::SetInt("two", 2);
    StoredPrefs::SetInt("one", 1);
    StoredPrefs::SetInt("zero", 0);
    StoredPrefs::SetInt("minusOne", -1);
    // A float equal to one still reads as false, since the kind has to be Int as well.
    StoredPrefs::SetFloat("floatOne", 1.0f);
    EXPECT_FALSE(StoredPrefs::GetBool("two"));
    EXPECT_TRUE(StoredPrefs::GetBool("one"));
    EXPECT_FALSE(StoredPrefs::GetBool("zero"));
    EXPECT_FALSE(StoredPrefs::GetBool("minusOne"));
    EXPECT_FALSE(StoredPrefs::GetBool("floatOne"));
    EXPECT_FALSE(StoredPrefs::GetBool("absent"));

    EXPECT_TRUE(StoredPrefs::SetBool("flag", true));
    EXPECT_EQ(StoredPrefs::GetInt("flag"), 1);
    EXPECT_TRUE(StoredPrefs::SetBool("flag", false));
    EXPECT_EQ(StoredPrefs::GetInt("flag"), 0);
    // A stored false is still a stored key, which sets it apart from an absent one.
    EXPECT_TRUE(StoredPrefs::HasKey("flag"));
}

TEST_F(StoredPrefsTest, ReadingAnotherKindGivesThatKindsDefault) {
    StoredPrefs::SetFloat("volume", 0.65f);
    StoredPrefs::SetInt("count", 7);
    StoredPrefs::SetString("name", "x");
    // Kinds are not converted: 0.65 is not rounded to an int or printed as text. The key still
    // counts as present further down, so a default alone does not tell a caller that nothing is
    // stored.
    EXPECT_EQ(StoredPrefs::GetInt("volume"), 0);
    EXPECT_EQ(StoredPrefs::GetString("volume"), "");
    EXPECT_EQ(StoredPrefs::GetFloat("count"), 0.0f);
    EXPECT_EQ(StoredPrefs::GetInt("name"), 0);
    EXPECT_TRUE(StoredPrefs::HasKey("volume"));
    EXPECT_FALSE(StoredPrefs::HasKey("absent"));
    EXPECT_EQ(StoredPrefs::GetInt("absent"), 0);
    EXPECT_EQ(StoredPrefs::GetFloat("absent"), 0.0f);
    EXPECT_EQ(StoredPrefs::GetString("absent"), "");

    // A set of another kind replaces the kind.
    StoredPrefs::SetInt("volume", 3);
    EXPECT_EQ(StoredPrefs::GetInt("volume"), 3);
    EXPECT_EQ(StoredPrefs::GetFloat("volume"), 0.0f);
}

TEST_F(StoredPrefsTest, IntArraysAreStoredAsTypeByteAndLittleEndianElements) {
    EXPECT_TRUE(StoredPrefs::SetIntArray("empty", {}));
    // The array is held as base64 text under the String kind, so GetString shows the raw form.
    // "AQ==" is the single byte 1, the type byte with no elements behind it.
    EXPECT_EQ(StoredPrefs::GetString("empty"), "AQ==");
    const std::vector<std::int32_t> zeroOne = {0, 1};
    StoredPrefs::SetIntArray("zeroOne", zeroOne);
    // One type byte and two 4-byte elements make 9 bytes, which is 12 base64 characters without
    // padding.
    EXPECT_EQ(StoredPrefs::GetString("zeroOne"), "AQAAAAABAAAA");

    const std::vector<std::int32_t> mixed = {-1, INT_MIN, INT_MAX, 0x01020304, -2};
    StoredPrefs::SetIntArray("mixed", mixed);
    const auto block = engine::base64::decode(StoredPrefs::GetString("mixed"));
    ASSERT_TRUE(block);
    // The type byte, then five elements of four bytes, low byte first, 21 in total. INT_MIN ends
    // in 0x80, INT_MAX in 0x7f, and 0x01020304 appears as 04 03 02 01.
    const std::vector<std::uint8_t> expected = {1,    0xff, 0xff, 0xff, 0xff, 0,    0,
                                                0,    0x80, 0xff, 0xff, 0xff, 0x7f, 0x04,
                                                0x03, 0x02, 0x01, 0xfe, 0xff, 0xff, 0xff};
    EXPECT_EQ(*block, expected);

    engine::LogCapture log;
    EXPECT_TRUE(StoredPrefs::GetIntArray("empty").empty());
    EXPECT_EQ(StoredPrefs::GetIntArray("zeroOne"), zeroOne);
    EXPECT_EQ(StoredPrefs::GetIntArray("mixed"), mixed);
    EXPECT_TRUE(StoredPrefs::GetIntArray("absent").empty());
    // Empty and absent arrays are ordinary results and must not be reported as damage.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(StoredPrefsTest, DamagedIntArraysReadEmptyWithOneLogLine) {
    struct Case {
        const char* stored;
        const char* line; // nullptr: no log line
        std::vector<std::int32_t> read;
    };
    // The 6-byte case has five bytes after the type byte, which is no whole number of elements.
    // The case with type byte 2 has a valid length (1 + 4), so it gets the message about the type
    // instead.
    const Case cases[] = {
        {"AQ==", nullptr, {}},
        {"AQAAAAABAAAA", nullptr, {0, 1}},
        {"AQAAAAAA", "Corrupt preference file for photoNumbers", {}}, // 6 bytes
        {"", "Corrupt preference file for photoNumbers", {}},         // 0 bytes
        {"AgAAAAA=", "photoNumbers is not a Int32 array", {}},        // type byte 2
        {"not base64!", "Corrupt preference file for photoNumbers", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Arrays share the String kind, so SetString can plant any text for the array reader to
        // find.
        StoredPrefs::SetString("photoNumbers", c.stored);
        // Starts after the set, so that the count covers the read alone.
        engine::LogCapture log;
        EXPECT_EQ(StoredPrefs::GetIntArray("photoNumbers"), c.read);
        if (!c.line) {
            EXPECT_TRUE(log.lines().empty());
            continue;
        }
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].text, c.line);
        EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
    }
}

TEST_F(StoredPrefsTest, ValuesAndKindsSurviveReopening) {
    // Quotes and SQL inside a key have to be stored as plain data; spliced into a statement, they
    // would break it.
    const std::string hostileKey = "it's \"quoted\"; DROP TABLE prefs; --";
    StoredPrefs::SetInt("InputSelect_int", 2);
    StoredPrefs::SetInt("min", INT_MIN);
    StoredPrefs::SetFloat("musicVolume", 0.65f);
    // 1e-38 lies below the smallest normal float, so it shows whether tiny values are flushed to
    // zero on the way to the file and back.
    StoredPrefs::SetFloat("tiny", 1e-38f);
    // The explicit length carries the string past its zero byte; without it the constructor would
    // stop after "zero".
    StoredPrefs::SetString(hostileKey, std::string("zero\0byte ünïcode", 17));
    StoredPrefs::SetBool("CharacterSelected", true);
    StoredPrefs::SetIntArray("photoNumbers", std::vector<std::int32_t>{3, -4});
    StoredPrefs::SetInt("overwritten", 1);
    StoredPrefs::SetInt("overwritten", 5);

    reopen();
    EXPECT_EQ(StoredPrefs::GetInt("InputSelect_int"), 2);
    EXPECT_EQ(StoredPrefs::GetInt("min"), INT_MIN);
    // The comparison is exact: a float has to come back as the same value, not merely close to it.
    EXPECT_EQ(StoredPrefs::GetFloat("musicVolume"), 0.65f);
    EXPECT_EQ(StoredPrefs::GetFloat("tiny"), 1e-38f);
    EXPECT_EQ(StoredPrefs::GetString(hostileKey), std::string("zero\0byte ünïcode", 17));
    EXPECT_TRUE(StoredPrefs::GetBool("CharacterSelected"));
    EXPECT_EQ(StoredPrefs::GetIntArray("photoNumbers"), (std::vector<std::int32_t>{3, -4}));
    EXPECT_EQ(StoredPrefs::GetInt("overwritten"), 5);

    std::map<std::string, engine::PrefKind> kinds;
    for (const auto& e : StoredPrefs::entries())
        kinds[e.key] = engine::kindOf(e.value);
    // Nine sets on eight keys, because "overwritten" is set twice. The size is checked before the
    // lookups below, since operator[] on a map adds a missing key.
    EXPECT_EQ(kinds.size(), 8u);
    EXPECT_EQ(kinds["InputSelect_int"], engine::PrefKind::Int);
    EXPECT_EQ(kinds["musicVolume"], engine::PrefKind::Float);
    // Bools and arrays have no kind of their own: a bool is kept as Int and an array as String.
    EXPECT_EQ(kinds["CharacterSelected"], engine::PrefKind::Int);
    EXPECT_EQ(kinds["photoNumbers"], engine::PrefKind::String);
    EXPECT_EQ(kinds[hostileKey], engine::PrefKind::String);

    // The result tells whether there was a key to delete, so the second call gives false. The
    // reopen then shows that the deletion reached the file.
    EXPECT_TRUE(StoredPrefs::DeleteKey("min"));
    EXPECT_FALSE(StoredPrefs::DeleteKey("min"));
    reopen();
    EXPECT_FALSE(StoredPrefs::HasKey("min"));
    EXPECT_EQ(StoredPrefs::GetInt("overwritten"), 5);
}

// Finds stores that were moved aside. SQLite's -wal and -shm side files may carry the same prefix
// and are left out, so one damaged store counts as one.
std::vector<std::filesystem::path> asideFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().starts_with("prefs.sqlite3.corrupt-") &&
            !e.path().string().ends_with("-wal") && !e.path().string().ends_with("-shm"))
            out.push_back(e.path());
    return out;
}

TEST_F(StoredPrefsTest, GarbageDatabaseIsMovedAsideAndAFreshStoreStarts) {
    StoredPrefs::close();
    const auto file = dir / "prefs.sqlite3";
    // Longer than one 4096-byte page and without SQLite's header, so the file is no database at
    // all.
    const std::string garbage(5000, 'G');
    std::ofstream(file, std::ios::binary) << garbage;

    engine::LogCapture log;
    ASSERT_TRUE(StoredPrefs::open(dir.path()));
    EXPECT_EQ(log.count("are corrupt"), 1u);
    EXPECT_FALSE(StoredPrefs::HasKey("anything"));
    const auto aside = asideFiles(dir.path());
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream in(aside[0], std::ios::binary);
    // Moving aside must keep the bytes as they were, so the old content is not lost when the fresh
    // store starts.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);

    // The replacement has to be a working store on disk, not just an open one.
    StoredPrefs::SetInt("RemainingPaintCount", 1);
    reopen();
    EXPECT_EQ(StoredPrefs::GetInt("RemainingPaintCount"), 1);
}

TEST_F(StoredPrefsTest, DamagedPagesAreCaughtAtOpen) {
    // 400 values of 100 characters are at least 40,000 bytes, which spreads the table over many
    // pages.
    for (int i = 0; i < 400; ++i)
        StoredPrefs::SetString("key" + std::to_string(i), std::string(100, 'v'));
    StoredPrefs::close();
    const auto file = dir / "prefs.sqlite3";
    // Guards the set-up: the second page has to exist in the main file, not in a side file, for
    // the overwrite below to hit stored data.
    ASSERT_GT(std::filesystem::file_size(file), 3 * 4096u);
    {
        // Scribble over the second page (the table's b-tree), leaving the header valid.
        std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
        // SQLite numbers pages from 1, so page 2 starts at offset 4096.
        f.seekp(4096);
        const std::string junk(4096, '\x5a');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }

    engine::LogCapture log;
    ASSERT_TRUE(StoredPrefs::open(dir.path()));
    EXPECT_EQ(log.count("are corrupt"), 1u);
    EXPECT_EQ(asideFiles(dir.path()).size(), 1u);
    // With the table's root page gone the rows below it cannot be reached, so nothing is carried
    // over.
    EXPECT_TRUE(StoredPrefs::entries().empty());
    EXPECT_TRUE(StoredPrefs::SetInt("fresh", 9));
    reopen();
    EXPECT_EQ(StoredPrefs::GetInt("fresh"), 9);
}

// A data folder or store file the game may not write: saved values still read as saved, every
// set is refused (it is not kept), and the log says so once.
TEST_F(StoredPrefsTest, StoreThatCannotBeWrittenKeepsSavedValuesReadable) {
    namespace fs = std::filesystem;
    const auto file = dir / "prefs.sqlite3";
    StoredPrefs::close(); // no other connection may keep the store's side files
    for (const bool folderReadOnly : {true, false}) {
        SCOPED_TRACE(folderReadOnly ? "read-only folder" : "read-only file");
        // The second pass opens the file left by the first, whose permissions are restored at the
        // end of the loop body.
        StoredPrefs::Scope saved(dir.path());
        StoredPrefs::SetInt("CharacterSelected", 3);
        StoredPrefs::SetFloat("musicVolume", 0.25f);
        StoredPrefs::SetString("name", "Lanora");
        StoredPrefs::SetIntArray("photoNumbers", std::vector<std::int32_t>{4, 9});
        StoredPrefs::close();
        // The file is read-only in both passes; what varies is whether new files, such as SQLite's
        // side files, may be created beside it.
        fs::permissions(file,
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        fs::permissions(dir.path(), folderReadOnly
                                        ? fs::perms::owner_read | fs::perms::owner_exec |
                                              fs::perms::others_read | fs::perms::others_exec
                                        : fs::perms::all);

        // The callback packs what it saw into one string, and the comparison is made outside it.
        const std::string seen = testing_support::runUnprivileged([&] {
            (void)StoredPrefs::exchange(nullptr).release(); // the parent's store stays alone
            engine::LogCapture log;
            StoredPrefs::open(dir.path());
            // Tries to replace the saved 3 with 7; the set has to return false, and the read below
            // has to give 3 still.
            const bool set = StoredPrefs::SetInt("CharacterSelected", 7);
            const auto photos = StoredPrefs::GetIntArray("photoNumbers");
            return std::to_string(StoredPrefs::GetInt("CharacterSelected")) + " " +
                   std::to_string(StoredPrefs::GetFloat("musicVolume")) + " " +
                   StoredPrefs::GetString("name") + " " + std::to_string(photos.size()) +
                   " set:" + std::to_string(set) +
                   " keeps:" + std::to_string(StoredPrefs::keepsChanges()) +
                   " said:" + std::to_string(log.count("changes will not be kept"));
        });
        // In order: the saved int, the float as to_string prints it, the name, the array's length,
        // then the refused set, no promise to keep changes, and one log line.
        EXPECT_EQ(seen, "3 0.250000 Lanora 2 set:0 keeps:0 said:1");

        // Write permission has to be back before the folder is opened normally again and before it
        // can be cleaned up.
        fs::permissions(dir.path(), fs::perms::all);
        fs::permissions(file, fs::perms::owner_all);
        StoredPrefs::Scope after(dir.path());
        EXPECT_EQ(StoredPrefs::GetInt("CharacterSelected"), 3);
    }
}

// A damaged store in a folder the game may not write cannot be replaced: what can be read is
// used for the run as a writable folder would keep it, the file is left as it is, and the
// log says once that changes will not be kept.
TEST_F(StoredPrefsTest, ADamagedStoreThatCannotBeWrittenStillGivesWhatCanBeRead) {
    namespace fs = std::filesystem;
    // At least 18,000 bytes of values, enough to fill several table pages, so that one can be lost
    // while the others stay readable.
    for (int i = 0; i < 60; ++i)
        StoredPrefs::SetString("Car" + std::to_string(i) + "Paint", std::string(300, 'p'));
    StoredPrefs::close();
    const auto file = dir / "prefs.sqlite3";
    {
        std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(3 * 4096); // a leaf page of the table
        const std::string junk(4096, '\x5a');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    // Taken after the damage, as the reference for the check that the file is left untouched.
    std::ifstream in(file, std::ios::binary);
    const std::string damaged(std::istreambuf_iterator<char>(in), {});
    in.close();
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::others_read | fs::perms::others_exec);

    const std::string seen = testing_support::runUnprivileged([&] {
        (void)StoredPrefs::exchange(nullptr).release(); // the parent's store stays alone
        engine::LogCapture log;
        StoredPrefs::open(dir.path());
        // Counted before the set below adds a key of its own.
        const std::size_t kept = StoredPrefs::entries().size();
        // The intact read-only store of the previous test refuses a set; this one accepts it and
        // reads it back, although keepsChanges stays false.
        const bool set = StoredPrefs::SetInt("selectedChar", 2) &&
                         StoredPrefs::GetInt("selectedChar") == 2; // for this run
        // A 4096-byte page holds at most 13 rows with values of 300 bytes, so losing one leaf
        // should leave about 47 of the 60, above the limit of 40.
        return std::string(kept >= 40 ? "most kept" : "lost " + std::to_string(60 - kept)) +
               " set:" + std::to_string(set) +
               " keeps:" + std::to_string(StoredPrefs::keepsChanges()) +
               " said:" + std::to_string(log.count("changes will not be kept"));
    });
    fs::permissions(dir.path(), fs::perms::all);
    fs::permissions(file, fs::perms::owner_all);
    EXPECT_EQ(seen, "most kept set:1 keeps:0 said:1");
    std::ifstream after(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), damaged);
    // Nothing may be moved aside either, since no fresh store can take the file's place.
    EXPECT_TRUE(asideFiles(dir.path()).empty());
}

// One overwritten page costs only the values on it: the rest are copied into the fresh store.
TEST_F(StoredPrefsTest, OneDamagedPageCostsOnlyTheValuesOnIt) {
    namespace fs = std::filesystem;
    // The reference copy of what is written, used to check each salvaged value.
    std::map<std::string, engine::PrefValue> stored;
    for (int i = 0; i < 62; ++i) {
        const std::string key = "Car" + std::to_string(i) + "Paint";
        // Kinds rotate with i: 0 is a string of 300 characters, 1 the int 11, 2 the float 1.0, and
        // 3 a string of 411. Pages thus hold mixed kinds and rows of uneven length.
        engine::PrefValue value = std::string(300 + (i * 37) % 400, char('a' + i % 26));
        if (i % 3 == 1)
            value = i * 11;
        if (i % 3 == 2)
            value = i * 0.5f;
        stored[key] = value;
        // Picks the setter that matches the kind held in the variant, so each value is stored
        // under that same kind.
        ASSERT_TRUE(std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::string>)
                    return StoredPrefs::SetString(key, v);
                else if constexpr (std::is_same_v<T, float>)
                    return StoredPrefs::SetFloat(key, v);
                else
                    return StoredPrefs::SetInt(key, v);
            },
            value));
    }
    StoredPrefs::close();
    const auto file = dir / "prefs.sqlite3";
    // The name must not start with "prefs.sqlite3", or the clean-up in the loop would delete it.
    // The copy is made after the close and takes the main file alone.
    const auto pristine = dir / "pristine";
    fs::copy_file(file, pristine);
    const auto pages = fs::file_size(pristine) / 4096;
    // Makes sure that the loop below has at least four pages to damage, 3 to 6.
    ASSERT_GE(pages, 6u);

    // Page 1 is the header and page 2 the table's root; any other page may be hit.
    for (std::uintmax_t page = 3; page <= pages; ++page) {
        SCOPED_TRACE(page);
        // Clears the last pass's store, side files and moved-aside copy, so that each pass starts
        // from the pristine file alone.
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path().filename().string().starts_with("prefs.sqlite3"))
                fs::remove(e.path());
        fs::copy_file(pristine, file);
        {
            std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
            // Page 3 starts at 8192. One whole page is overwritten and the rest stays as written.
            f.seekp(static_cast<std::streamoff>((page - 1) * 4096));
            const std::string junk(4096, '\x5a');
            f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
        }
        engine::LogCapture log;
        ASSERT_TRUE(StoredPrefs::open(dir.path()));
        EXPECT_EQ(log.count("are corrupt"), 1u);
        const auto kept = StoredPrefs::entries();
        // At most 22 of the 62 values may be lost, whichever page was hit.
        EXPECT_GE(kept.size(), 40u);
        EXPECT_EQ(log.count("Kept " + std::to_string(kept.size()) + " stored preferences"), 1u);
        // Salvage may lose values but not alter or invent them: at() throws for a key that was
        // never stored.
        for (const auto& e : kept)
            EXPECT_EQ(e.value, stored.at(e.key)) << e.key;
        reopen(); // the kept values are in the new file
        EXPECT_EQ(StoredPrefs::entries().size(), kept.size());
        // The next pass deletes and replaces the file, so the store has to be closed by then.
        StoredPrefs::close();
    }
}

// A damaged page can leave two rows under one key: the salvage keeps the first of them that
// can still be read. The fixture writes two keys of one length, turns the second key into the
// first in the table's page, and scribbles over the key index so that the store is found
// damaged at open.
TEST_F(StoredPrefsTest, SalvageOfARepeatedKeyKeepsTheFirstReadableRow) {
    namespace fs = std::filesystem;
    const auto file = dir / "prefs.sqlite3";
    StoredPrefs::close();
    struct Case {
        const char* what;
        bool firstReadable;
        const char* kept;
    };
    // The repeated key is PaintA. The first row wins while it can be read; once its kind is
    // unknown, the second takes its place.
    const Case cases[] = {{"both rows readable", true, "first"},
                          {"the first row of an unknown kind", false, "second"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path().filename().string().starts_with("prefs.sqlite3"))
                fs::remove(e.path());
        {
            // The inner block ends this scope before the file's bytes are read below.
            StoredPrefs::Scope writing(dir.path());
            ASSERT_TRUE(StoredPrefs::SetString("PaintA", "first"));
            ASSERT_TRUE(StoredPrefs::SetString("PaintB", "second"));
            ASSERT_TRUE(StoredPrefs::SetInt("Keep", 7));
        }
        std::string bytes;
        {
            std::ifstream in(file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        ASSERT_EQ(bytes.size(), 3 * 4096u) << "the header, the table and its key index";
        // In the table's page a string row is the key, the kind (3, one byte) and the value.
        const std::string_view table = std::string_view(bytes).substr(4096, 4096);
        // The literal is split because 'f' is a hex digit: joined, "\x03f" would be read as one
        // longer escape.
        const std::size_t a = table.find("PaintA\x03"
                                         "first");
        const std::size_t b = table.find("PaintB\x03"
                                         "second");
        ASSERT_NE(a, std::string::npos);
        ASSERT_NE(b, std::string::npos);
        // Offset 5 is the last letter of the six-letter key, so PaintB becomes PaintA. The length
        // does not change, which keeps the row's layout valid.
        bytes[4096 + b + 5] = 'A';
        if (!c.firstReadable)
            bytes[4096 + a + 6] = '\x07';
        // Overwrites the third page, the key index, from offset 8192 to the end of the file.
        std::fill(bytes.begin() + 2 * 4096, bytes.end(), '\x5a');
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

        engine::LogCapture log;
        ASSERT_TRUE(StoredPrefs::open(dir.path()));
        EXPECT_EQ(log.count("are corrupt"), 1u);
        EXPECT_EQ(StoredPrefs::GetString("PaintA"), c.kept);
        EXPECT_FALSE(StoredPrefs::HasKey("PaintB"));
        EXPECT_EQ(StoredPrefs::GetInt("Keep"), 7);
        // Three rows were written, two of them now under one key, which leaves PaintA and Keep.
        EXPECT_EQ(StoredPrefs::entries().size(), 2u);
        EXPECT_EQ(log.count("Kept 2 stored preferences"), 1u);
        StoredPrefs::close();
    }
}

// Length and letter both follow from i: 150 gives 250 times 'u'. Neighbouring numbers differ in
// both, so a torn or mixed value matches neither.
std::string blobFor(std::int32_t i) {
    return std::string(100 + i % 900, char('a' + i % 26));
}

// A child process sets values in a loop and reports each one after its set returned; it is
// killed at some moment. Every reported value must read back intact, and nothing else may
// appear except the one value whose set was under way.
TEST(StoredPrefsCrash, EveryReturnedSetSurvivesSigkill) {
    // Kills after the first report, after some and after many, so the store is hit at different
    // sizes.
    for (const int acksBeforeKill : {1, 150, 1700}) {
        SCOPED_TRACE(acksBeforeKill);
        testing_support::TempDir dir;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            // The parent's store (if any) must not be closed from the child: leak it.
            (void)StoredPrefs::exchange(nullptr).release();
            // _exit ends the child without running the test framework or destructors it shares
            // with the parent. The codes 2, 3 and 4 tell a failed open, set and report apart.
            if (!StoredPrefs::open(dir.path()))
                _exit(2);
            for (std::int32_t i = 1; i < 1000000; ++i) {
                // Both sets have to return before i is reported, so a number in the pipe stands
                // for two finished sets.
                if (!StoredPrefs::SetInt("k" + std::to_string(i), i) ||
                    !StoredPrefs::SetString("blob", blobFor(i)))
                    _exit(3);
                // Writes this small go into a pipe whole, so the parent does not read half a
                // number.
                if (write(fds[1], &i, sizeof i) != sizeof i)
                    _exit(4);
            }
            _exit(0);
        }
        // While the parent held this end open, the draining read below would wait forever instead
        // of seeing the end of the pipe.
        close(fds[1]);
        std::int32_t last = 0, got = 0;
        int acks = 0;
        // Also stops when the child ends early, since read then returns 0; the status check below
        // reports that case.
        while (acks < acksBeforeKill && read(fds[0], &got, sizeof got) == sizeof got) {
            ASSERT_EQ(got, last + 1);
            last = got;
            ++acks;
        }
        kill(pid, SIGKILL);
        int status = 0;
        // Once the child has been waited for, no further report can arrive.
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
        // Reports still in the pipe were sent before the kill, so they count as returned sets too
        // and move last forward.
        while (read(fds[0], &got, sizeof got) == sizeof got)
            last = got;
        close(fds[0]);
        ASSERT_GE(last, acksBeforeKill);

        StoredPrefs::Scope reopened(dir.path());
        for (std::int32_t i = 1; i <= last; ++i)
            ASSERT_EQ(StoredPrefs::GetInt("k" + std::to_string(i)), i) << i;
        const std::string blob = StoredPrefs::GetString("blob");
        // The kill may fall after the blob for last + 1 was stored but before that number was
        // reported, so either value is right.
        EXPECT_TRUE(blob == blobFor(last) || blob == blobFor(last + 1)) << blob.size();
        for (const auto& e : StoredPrefs::entries()) {
            if (e.key == "blob")
                continue;
            const auto* v = std::get_if<std::int32_t>(&e.value);
            ASSERT_TRUE(v) << e.key;
            EXPECT_EQ(e.key, "k" + std::to_string(*v));
            // The key of the next number may be there for the same reason, but nothing beyond it.
            EXPECT_LE(*v, last + 1);
        }
    }
}

} // namespace
