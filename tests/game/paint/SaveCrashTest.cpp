// A save killed at any moment: a child process saves a painted texture over and over and is
// killed with SIGKILL at a random point; whatever it leaves, the file under the texture's
// name either does not exist or decodes whole, and a set flag always has its file.
#include "game/paint/TexturePainter.h"

#include "engine/io/DataFolder.h"
#include "engine/io/Files.h"
#include "engine/io/StoredPrefs.h"
#include "engine/render/TexturePng.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace engine;

namespace {

constexpr int kSide = 256;

/// Saves without end, writing one byte to `ready` after the first save is in place.
[[noreturn]] void saveForever(const std::filesystem::path& folder, int ready) {
    DataFolder::set(folder);
    StoredPrefs::open(folder);
    Texture car(8, 8, TextureFormat::RGB24, "CrashPaint");
    Texture image(kSide, kSide, TextureFormat::RGB24, "image");
    for (int round = 0;; ++round) {
        image.fill(Color(static_cast<float>(round % 7) / 7, 0.5f, 1, 1));
        image.setPixel(round % kSide, 3, Color(1, 0, 0, 1)); // each file differs
        game::TexturePainter::writeSavedFile(car, image);
        if (round == 0) {
            const char byte = 1;
            (void)!write(ready, &byte, 1);
        }
    }
}

TEST(SaveCrashTest, AKilledSaveNeverLeavesABrokenFileUnderTheTexturesName) {
    std::mt19937 rng(20261224);
    std::uniform_int_distribution<int> delayMicros(0, 25000);
    int withFile = 0;
    for (int run = 0; run < 60; ++run) {
        SCOPED_TRACE(run);
        testing_support::TempDir dir;
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            saveForever(dir.path(), pipeEnds[1]);
        // Every other run kills only while an earlier save is being replaced; the others
        // may also kill the very first save.
        char byte = 0;
        if (run % 2 == 0) {
            ASSERT_EQ(read(pipeEnds[0], &byte, 1), 1);
        }
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        DataFolder::set(dir.path());
        StoredPrefs::Scope prefs(dir.path());
        if (files::exists("CrashPaint.png")) {
            ++withFile;
            auto bytes = files::readFile("CrashPaint.png");
            ASSERT_TRUE(bytes);
            auto texture = textureFromPng(*bytes);
            ASSERT_TRUE(texture) << "the file under the real name decodes";
            EXPECT_EQ(texture->width(), kSide);
        } else {
            EXPECT_FALSE(StoredPrefs::GetBool("CrashPaint")) << "no flag without its file";
        }
        DataFolder::clear();
    }
    EXPECT_GE(withFile, 30) << "the kills after a first save leave a file";
}

} // namespace
