// The phone's lane game allocates nothing on a steady frame of play: pieces spawning from
// their pools, falling and being caught (the score changing), the cars changing lanes (each
// change a slide with a tilt at its start and a straightening at its end, all tweens), a
// whole step() plus a rendered frame, once the pools have filled. A scripted player steers.
// VELQOR_TRACE_ALLOCATIONS=1 prints a backtrace of each counted allocation.
#include "AllocationCounter.h"
#include "content/GameContent.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/StoredPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Font.h"
#include "engine/ui/Selectable.h"
#include "game/frame/Settings.h"
#include "game/minigame/Car.h"
#include "game/minigame/Constants.h"
#include "game/minigame/GameManager.h"
#include "game/minigame/Managers.h"
#include "game/minigame/Obstacle.h"
#include "game/minigame/ScoreManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

using namespace engine;
namespace mg = game::minigame;

constexpr float kDt = 1.0f / 64;

bool atALane(const mg::Car& car) {
    const float x = car.transform().position().x;
    return x == car.leftLane || x == car.rightLane;
}

// Each car heads for the lane of the nearest catch piece of its side and away from the
// nearest dodge piece. Returns the lane changes it asked for.
int steer(SceneObject& track) {
    int changes = 0;
    for (bool red : {true, false}) {
        mg::Car& car = red ? *mg::Managers::Game()->red : *mg::Managers::Game()->blue;
        const float carX = car.transform().position().x;
        if (!atALane(car))
            continue;
        const SceneObject* nearest = nullptr;
        float nearestY = 1e9f;
        for (const auto& o : track.children()) {
            const Vector3 p = o->transform().position();
            if ((p.x < mg::Constants::kTrackOffsetX) == red && p.y > -6.0f && p.y < nearestY) {
                nearestY = p.y;
                nearest = o.get();
            }
        }
        if (!nearest)
            continue;
        const bool sameLane = std::fabs(nearest->transform().position().x - carX) < 0.5f;
        const bool isCatch = nearest->getComponent<mg::Obstacle>()->myType == mg::LET_GO;
        if (sameLane != isCatch) {
            car.ChangeLane();
            ++changes;
        }
    }
    return changes;
}

bool playing() {
    mg::StatesBase* s = mg::Managers::Game()->State();
    return s && std::string_view(s->ToString()) == "GamePlayState";
}

TEST(LaneGameFrame, PlayingAllocatesNothing) {
    StoredPrefs::Scope prefs;
    Runtime rt;
    log::setConsoleEnabled(false);
    const char* assets = std::getenv("VELQOR_ASSETS");
    ASSERT_NE(assets, nullptr);
    Font::setAssetsDir(assets);
    Renderer& renderer = Renderer::create(rt, {RenderMode::Headless, 320, 180});
    content::registerScenes(rt, game::Settings{});
    ASSERT_TRUE(rt.loadSceneNow("Lanora"));
    // Lane changes asked for, and moves that ended at a lane, since the last reset.
    int changes = 0, arrivals = 0;
    auto frame = [&](SceneObject& track) {
        changes += steer(track);
        const bool redMoving = !atALane(*mg::Managers::Game()->red);
        const bool blueMoving = !atALane(*mg::Managers::Game()->blue);
        rt.step(kDt);
        renderer.renderFrame();
        arrivals += (redMoving && atALane(*mg::Managers::Game()->red)) +
                    (blueMoving && atALane(*mg::Managers::Game()->blue));
        if (!playing())
            if (SceneObject* restart = rt.find("Restart"))
                restart->getComponent<Selectable>()->click();
    };
    for (int i = 0; i < 32; ++i)
        rt.step(kDt); // the menu comes up
    SceneObject* play = rt.find("Continue");
    ASSERT_NE(play, nullptr);
    play->getComponent<Selectable>()->click();
    SceneObject* track = rt.findAnyByName("Obstacles");
    ASSERT_NE(track, nullptr);
    for (int i = 0; i < 30 * 64; ++i) // the pools fill, a game or two is lost on the way
        frame(*track);

    // A second of steered play without a lost game, with a piece caught, a lane change asked
    // for and a move ended in it.
    bool found = false;
    for (int attempt = 0; attempt < 60 && !found; ++attempt) {
        for (int i = 0; i < 64 || !playing(); ++i)
            frame(*track);
        const int score = mg::Managers::Score()->currentScore;
        changes = arrivals = 0;
        bool steady = true;
        const long before = allocations::count();
        allocations::setTracing(allocations::tracingWanted());
        for (int i = 0; i < 64 && steady; ++i) {
            frame(*track);
            steady = playing();
        }
        allocations::setTracing(false);
        if (!steady || mg::Managers::Score()->currentScore <= score || changes == 0 ||
            arrivals == 0)
            continue;
        found = true;
        EXPECT_EQ(allocations::count() - before, 0)
            << "allocations in a second of the lane game with " << changes << " lane changes";
    }
    EXPECT_TRUE(found) << "the scripted player never kept a game going for a second of changes";
    log::setConsoleEnabled(true);
}

} // namespace
