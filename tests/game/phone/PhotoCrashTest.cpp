// A run killed (SIGKILL) at a random moment while it takes and deletes photos: every file
// under a photo's name still decodes, the stored list still opens, and the next start shows
// a gallery that agrees with it.
#include "PhoneRig.h"

#include "engine/core/Log.h"
#include "engine/io/Png.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace phone_rig;

namespace {

/// Takes photos and deletes the oldest when seven are stored, until it is killed.
[[noreturn]] void photographForever(const std::filesystem::path& data, unsigned seed) {
    // The child builds its own world over the folder that the parent checks later. The two never
    // use it at once, because the parent waits for the child's death before it opens a world
    // there.
    PhoneWorld w(data);
    Phone& p = w.load("City");
    p.cameraTexture = std::make_shared<RenderTexture>(364, 496, "PhoneCamera"); // real size
    std::mt19937 random(seed);
    for (;;) {
        p.cameraTexture->cpuColor = Color::rgba8(random() % 256, random() % 256, random() % 256);
        if (p.photoNumbers.size() >= Phone::kMaxPhotos)
            w.pressThumbnail(static_cast<int>(random() % Phone::kMaxPhotos), true);
        else
            p.TakePhoto();
    }
}

std::vector<std::filesystem::path> photoFiles(const std::filesystem::path& data) {
    // The whole name has to match, and a number has no leading zero: Photo0.png and Photo12.png
    // count, while Photo07.png or a name with something after .png does not.
    static const std::regex kName("Photo(0|[1-9][0-9]*)\\.png");
    std::vector<std::filesystem::path> out;
    for (const auto& entry : std::filesystem::directory_iterator(data))
        if (std::regex_match(entry.path().filename().string(), kName))
            out.push_back(entry.path());
    return out;
}

TEST(PhotoCrashTest, AKilledSaveNeverLeavesABrokenPhotoOrList) {
    testing_support::TempDir dir;
    std::mt19937 random(20261224);
    int photosSeen = 0;
    // The folder is kept between trials, so each run starts from whatever the killed one before it
    // left behind.
    for (int trial = 0; trial < 24; ++trial) {
        SCOPED_TRACE(trial);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        // The call never returns, so the child cannot fall through into the checks or start trials
        // of its own.
        if (child == 0)
            photographForever(dir.path(), static_cast<unsigned>(trial));
        // The wait is 20 to 139 ms. The seed fixes its length, but the point in the child's work
        // where the kill lands still varies.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 120));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting here also makes sure the child is gone before its files are read.
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the photographer stopped by itself";

        for (const auto& file : photoFiles(dir.path())) {
            std::ifstream in(file, std::ios::binary);
            // The extra parentheses around the first iterator keep this from being parsed as a
            // function declaration.
            std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                            std::istreambuf_iterator<char>());
            std::string error;
            EXPECT_TRUE(png::decode(bytes, 0, &error)) << file << ": " << error;
            ++photosSeen;
        }
        // The capture starts before the world, so messages about a damaged preference file are
        // counted from the first read on.
        LogCapture logs;
        PhoneWorld w(dir.path());
        // The list is read before the scene loads, as the killed run left it and not as the phone
        // shows it afterwards.
        std::vector<std::int32_t> listed = StoredPrefs::GetIntArray("photoNumbers");
        EXPECT_EQ(logs.count("Corrupt preference file for "), 0u);
        EXPECT_EQ(logs.count("is not a Int32 array"), 0u);
        EXPECT_LE(listed.size(), Phone::kMaxPhotos);
        Phone& p = w.load("City");
        EXPECT_EQ(p.photos.size(), p.photoNumbers.size());
        for (std::size_t i = 0; i < p.photos.size(); ++i)
            EXPECT_TRUE(p.photos[i] &&
                        p.photos[i]->name() == "Photo" + std::to_string(p.photoNumbers[i]));
    }
    EXPECT_GT(photosSeen, 24) << "the runs were killed before they took any photo";
}

} // namespace
