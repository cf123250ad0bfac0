// A seeded 60-second session with scripted input plays the same in two fresh runs: the
// state of the track, the cars, the score and the statistics hash the same. A lost game is
// restarted at once, so the minute covers several games.
#include "LanoraStage.h"

#include "game/minigame/Obstacle.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace lanora_test;

namespace {

struct Hash {
    std::uint64_t h = 1469598103934665603ull;
    void add(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i)
            h = (h ^ b[i]) * 1099511628211ull;
    }
    void add(float v) { add(&v, sizeof v); }
    void add(int v) { add(&v, sizeof v); }
    void add(const std::string& s) { add(s.data(), s.size()); }
};

// The scripted player: each car heads for the lane of the nearest catch piece of its side
// and away from the nearest dodge piece, one tap at a time.
void steer(Stage& s) {
    for (bool red : {true, false}) {
        mg::Car& car = red ? *s.game().red : *s.game().blue;
        const float carX = car.transform().position().x;
        if (carX != car.leftLane && carX != car.rightLane)
            continue;
        const engine::SceneObject* nearest = nullptr;
        float nearestY = 1e9f;
        for (const auto& o : s.obstacles().children()) {
            const engine::Vector3 p = o->transform().position();
            const bool redSide = p.x < mg::Constants::kTrackOffsetX;
            if (redSide == red && p.y > -6.0f && p.y < nearestY) {
                nearestY = p.y;
                nearest = o.get();
            }
        }
        if (!nearest)
            continue;
        const bool sameLane = std::fabs(nearest->transform().position().x - carX) < 0.5f;
        const bool isCatch = nearest->getComponent<mg::Obstacle>()->myType == mg::LET_GO;
        if (sameLane != isCatch)
            car.ChangeLane();
    }
}

std::uint64_t playOneMinute(std::uint32_t seed) {
    Stage s(seed);
    s.play(false);
    Hash hash;
    int restarts = 0;
    for (int frame = 0; frame < 60 * 64; ++frame) {
        if (frame % 3 == 0)
            steer(s);
        s.step();
        if (s.state() == "GameOverState" && s.click("Restart"))
            ++restarts;
        if (frame % 8 == 0) {
            hash.add(s.state());
            hash.add(s.score().currentScore);
            hash.add(s.game().red->transform().position().x);
            hash.add(s.game().blue->transform().position().x);
            hash.add(s.difficulty().spawnInterval);
            for (const auto& o : s.obstacles().children()) {
                hash.add(o->name());
                hash.add(o->transform().position().y);
            }
        }
    }
    hash.add(s.stats().numberOfGames);
    hash.add(s.stats().totalScore);
    hash.add(s.stats().timeSpent);
    EXPECT_GT(s.stats().totalScore, 5) << "the scripted player catches pieces";
    EXPECT_GT(restarts, 0) << "and loses now and then";
    return hash.h;
}

} // namespace

TEST(LanoraDeterminism, ASeededMinuteWithScriptedInputHashesTheSameTwice) {
    const std::uint64_t first = playOneMinute(2024);
    const std::uint64_t second = playOneMinute(2024);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, playOneMinute(2025)) << "and the seed matters";
}
