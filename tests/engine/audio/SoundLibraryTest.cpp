// The game's synthesised sounds (src/content/audio).
#include "content/audio/SoundLibrary.h"

#include "engine/core/Resources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace engine;

namespace {

// Largest distance from zero, so a negative swing counts as much as a positive one; an empty clip
// gives 0.
float peak(const AudioClip& c) {
    float m = 0;
    for (float v : c.data())
        m = std::fmax(m, std::fabs(v));
    return m;
}

TEST(SoundLibrary, RegistersEverySoundByPathAndLoadsTheSameClip) {
    Resources res;
    content::registerSounds(res);

    // Equal names collapse in the set, so a size of 4 at the end proves that the tracks' names
    // differ.
    std::set<std::string> names;
    for (int i = 0; i < 4; ++i) {
        auto track = res.load<AudioClip>(content::musicPath(i));
        ASSERT_TRUE(track) << content::musicPath(i);
        EXPECT_EQ(track, res.load<AudioClip>(content::musicPath(i))); // made once
        EXPECT_EQ(track->name(), content::kMusicTrackNames[std::size_t(i)]);
        EXPECT_GT(track->length(), 50.0f) << track->name();
        EXPECT_LT(track->length(), 70.0f) << track->name();
        // The lower bound catches a silent or very faint track, the upper one samples beyond full
        // scale.
        EXPECT_GT(peak(*track), 0.5f);
        EXPECT_LE(peak(*track), 1.0f);
        names.insert(track->name());
    }
    EXPECT_EQ(names.size(), 4u);
    // Spelled out rather than built with musicPath(), so a change to the path scheme shows up
    // here.
    EXPECT_EQ(res.load<AudioClip>("Audio/Music/Sunset Drive")->name(), "Sunset Drive");

    for (const char* path : {content::kClickSound, content::kCollectSound, content::kWinSound,
                             content::kLoseSound, content::kEngineLoop, content::kSkidLoop}) {
        auto c = res.load<AudioClip>(path);
        ASSERT_TRUE(c) << path;
        EXPECT_GT(c->samples(), 0) << path;
        EXPECT_GT(peak(*c), 0.3f) << path;
        EXPECT_LE(peak(*c), 1.0f) << path;
    }
    EXPECT_LT(res.load<AudioClip>(content::kClickSound)->length(), 0.1f);
}

// A seam shows as a jump from the last sample back to the first well above the loop's
// typical step from one sample to the next.
TEST(SoundLibrary, CarLoopsAreSeamless) {
    for (auto make : {content::makeEngineLoop, content::makeSkidLoop}) {
        auto c = make();
        const auto& d = c->data();
        double steps = 0;
        // Starts at 1 because each step needs a sample before it; n samples give n - 1 steps, the
        // divisor below.
        for (std::size_t i = 1; i < d.size(); ++i)
            steps += std::fabs(d[i] - d[i - 1]);
        const double meanStep = steps / double(d.size() - 1);
        // With a mean step of 0.01, the jump across the seam may be at most 0.03.
        EXPECT_LE(std::fabs(d.front() - d.back()), 3 * meanStep) << c->name();
    }
}

TEST(SoundLibrary, SoundsAreTheSameOnEveryStart) {
    // The samples must match exactly between two calls, so a sound can't depend on the clock or on
    // state left by an earlier call.
    EXPECT_EQ(content::makeMusicTrack(2)->data(), content::makeMusicTrack(2)->data());
    EXPECT_EQ(content::makeSkidLoop()->data(), content::makeSkidLoop()->data());
}

} // namespace
