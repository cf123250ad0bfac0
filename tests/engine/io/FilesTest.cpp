/*
 * Checks reads, writes, deletes and the sweep of stale temporaries against a real folder on disk.
 * The fixture points the process-wide data folder at "data" inside a fresh temporary root, so a
 * name that climbs one level out would show up beside that folder. Results are judged by return
 * value, by listing folders and by the lines a LogCapture collects, which has to exist before the
 * call whose lines it counts.
 */
#include "engine/io/Files.h"
#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/io/FileUpkeep.h"
#include "support/TempDir.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace files = engine::files;

namespace {

std::vector<std::uint8_t> bytesOf(std::string_view s) {
    return {s.begin(), s.end()};
}

class FilesTest : public ::testing::Test {
protected:
    // The initialiser of data uses root, and members are initialised in order of declaration, so
    // root has to stay first.
    testing_support::TempDir root;
    std::filesystem::path data = root / "data";

    void SetUp() override { ASSERT_TRUE(engine::DataFolder::set(data)); }
    void TearDown() override { engine::DataFolder::clear(); }

    // Lists the direct children, folders included, and sorts them because directory_iterator
    // promises no order. A missing folder makes the iterator throw.
    std::vector<std::string> namesIn(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(FilesTest, AtomicWriteReplacesContentAndLeavesNoTemporaryFile) {
    ASSERT_TRUE(files::writeFileAtomic("Photo3.png", bytesOf("first version, longer")));
    // The second content is shorter (6 bytes over 21), so old bytes left behind the new ones would
    // show in the read.
    ASSERT_TRUE(files::writeFileAtomic("Photo3.png", bytesOf("second")));
    EXPECT_EQ(files::readFile("Photo3.png"), bytesOf("second"));
    EXPECT_EQ(namesIn(data), std::vector<std::string>{"Photo3.png"});
    EXPECT_TRUE(files::exists("Photo3.png"));

    // The folder does not exist yet, so the write has to create it. An empty file must read back
    // as empty bytes, which differs from the failure result.
    ASSERT_TRUE(files::writeFileAtomic("screenshots/shot1.png", bytesOf("")));
    EXPECT_EQ(files::readFile("screenshots/shot1.png"), bytesOf(""));
    EXPECT_FALSE(files::exists("screenshots")); // a folder is not a file
    EXPECT_FALSE(files::readFile("screenshots"));

    EXPECT_TRUE(files::deleteFile("Photo3.png"));
    EXPECT_FALSE(files::exists("Photo3.png"));
    EXPECT_FALSE(files::readFile("Photo3.png"));
    engine::LogCapture log;
    EXPECT_FALSE(files::deleteFile("Photo3.png"));
    EXPECT_TRUE(log.lines().empty()); // a missing file is not an error
}

TEST_F(FilesTest, NamesLeavingTheDataFolderAreRefused) {
    for (const char* name : {"../RoadsterPaint.png", "/tmp/RoadsterPaint.png",
                             "a/../../RoadsterPaint.png", "sub/..", ""}) {
        SCOPED_TRACE(name);
        engine::LogCapture log;
        EXPECT_FALSE(files::writeFileAtomic(name, bytesOf("x")));
        EXPECT_FALSE(files::readFile(name));
        EXPECT_FALSE(files::exists(name));
        EXPECT_FALSE(files::deleteFile(name));
        // One line for each of the four calls above.
        EXPECT_EQ(log.count("Refused file name"), 4u);
    }
    EXPECT_EQ(namesIn(root.path()), std::vector<std::string>{"data"});
    EXPECT_TRUE(namesIn(data).empty());
}

TEST_F(FilesTest, WithoutADataFolderNothingIsWritten) {
    engine::DataFolder::clear();
    engine::LogCapture log;
    EXPECT_FALSE(files::writeFileAtomic("Photo1.png", bytesOf("x")));
    EXPECT_TRUE(log.contains("No data folder"));
    EXPECT_TRUE(namesIn(data).empty());
}

// What a crash in the middle of a save leaves is swept at start-up; a write that another
// running copy of the game has under way, and every file of any other name, stay.
TEST_F(FilesTest, TheSweepRemovesOnlyOurTemporaryFilesThatNoWriteWillFinish) {
    namespace fs = std::filesystem;
    const std::string gone = "999999999"; // above any process id the system gives out
    const std::string ours = std::to_string(::getpid());
    // The parent process is still alive, so its id stands for another running copy of the game.
    const std::string running = std::to_string(::getppid());
    const struct {
        std::string name;
        bool swept;
    } cases[] = {
        {"Photo3.png.tmp-" + gone + "-0", true},
        {"screenshots/shot1.png.tmp-" + gone + "-12", true},
        {"RoadsterPaint.png.tmp-" + ours + "-4", true}, // an earlier run with our id
        {"Photo4.png.tmp-" + running + "-1", false},
        {"old/Photo5.png.tmp-" + running + "-2", true}, // two hours old: no save takes that long
        {"Photo6.png", false},
        {"prefs.sqlite3-wal", false},
        {"notes.tmp-" + gone, false},
        {"notes.tmp-" + gone + "-x", false},
        {".tmp-" + gone + "-0", false},
        {"holiday.tmp-photos/Photo1.png", false},
    };
    for (const auto& c : cases) {
        fs::create_directories((data / c.name).parent_path());
        std::ofstream(data / c.name) << "part of a photo";
    }
    // Index 4 is the old/Photo5.png row, so a row added above it means changing this index. Its
    // process is running, which leaves age as the one ground for sweeping it.
    fs::last_write_time(data / cases[4].name,
                        fs::file_time_type::clock::now() - std::chrono::hours(2));

    engine::LogCapture log;
    // Two files of a dead process, one with our own id and one that is too old make 4.
    EXPECT_EQ(files::sweepStaleTemporaries(), 4);
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(data / c.name), !c.swept) << c.name;
    EXPECT_EQ(log.count("4 temporary files left by saves that did not finish"), 1u);
    EXPECT_EQ(files::sweepStaleTemporaries(), 0);
}

} // namespace
