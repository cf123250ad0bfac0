// The maps' scenery life as the player meets it: flocks over the forest and mountain roads
// that fly, glide, land and rest by turns; the sun's and the lamps' flares in the desert and
// the city, driven by the follow camera's distance.
#include "content/worlds/Ambience.h"

#include "content/GameContent.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/io/StoredPrefs.h"
#include "engine/render/LensFlare.h"
#include "game/frame/Settings.h"
#include "game/world/BezierSpline.h"
#include "game/world/BirdsAnims.h"
#include "game/world/SplineWalker.h"
#include "game/world/_LensCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using namespace engine;

// Loads whole registered scenes into a Runtime, steps them at 30 frames a second and reads the
// results off the live objects. The bird test gathers what each bird does over 45 seconds and
// judges it at the end. The flare test checks brightness against camera distance once the scene
// has run a little, then again after holding the gas.
constexpr float kDt = 1.0f / 30;

struct Map : ::testing::TestWithParam<const char*> {
    // Declared before the runtime, so it is made first and destroyed last: the runtime lives
    // wholly inside the prefs scope.
    StoredPrefs::Scope prefs;
    Runtime rt;
    Map() {
        log::setConsoleEnabled(false);
        content::registerScenes(rt, game::Settings{});
    }
    void seconds(float s) {
        // The cast drops any fraction, so rounding in the division can cost a frame: 2 seconds are
        // about 60 steps.
        for (int i = 0, n = static_cast<int>(s / kDt); i < n; ++i)
            rt.step(kDt);
    }
};

// Scenes are handed to a whole suite, so each test has a fixture type of its own; with one shared
// fixture both tests would run on all four maps.
struct BirdMap : Map {};
struct FlareMap : Map {};

TEST_P(BirdMap, AFlockFliesOverTheRoadAndRestsByTurns) {
    ASSERT_TRUE(rt.loadSceneNow(GetParam()));
    std::vector<SceneObject*> birds;
    // Counts up from Bird1 until a name is not found, so a gap in the numbering ends the flock
    // there.
    for (int i = 1; SceneObject* b = rt.find("Bird" + std::to_string(i)); ++i)
        birds.push_back(b);
    ASSERT_GE(birds.size(), 5u);
    const Vector3 start = rt.find("CarSpawn")->transform().position();

    std::vector<std::set<std::string>> states(birds.size());
    // A bird that never rises more than 4 above the start keeps this huge value and fails the
    // distance limit of 25.
    std::vector<float> nearestToRoad(birds.size(), 1e9f);
    std::vector<bool> rested(birds.size(), false);
    for (int frame = 0; frame < static_cast<int>(45 / kDt); ++frame) {
        rt.step(kDt);
        for (std::size_t i = 0; i < birds.size(); ++i) {
            auto* anims = birds[i]->getComponent<game::BirdsAnims>();
            ASSERT_NE(anims, nullptr);
            states[i].insert(birds[i]->getComponent<Animator>()->currentStateName());
            // Once true it stays true: one frame with the spline walker switched off is enough to
            // count as a rest.
            rested[i] = rested[i] || !anims->splineWalker->enabled();
            const Vector3 p = birds[i]->transform().position();
            // Over the road ahead of the start, high enough to be seen against the sky.
            if (p.y > start.y + 4)
                nearestToRoad[i] = std::min(
                    nearestToRoad[i], Vector2(p.x - start.x, p.z - (start.z + 30)).magnitude());
        }
    }
    for (std::size_t i = 0; i < birds.size(); ++i) {
        SCOPED_TRACE(birds[i]->name());
        // The sets must match exactly, so a state never entered fails as surely as an unexpected
        // extra one.
        EXPECT_EQ(states[i], (std::set<std::string>{"Fly", "Glide", "TakeOff", "Idle"}));
        EXPECT_TRUE(rested[i]);
        EXPECT_LT(nearestToRoad[i], 25.0f);
        EXPECT_TRUE(std::isfinite(birds[i]->transform().position().x));
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, BirdMap, ::testing::Values("Forest", "SnowyMountains"));

TEST_P(FlareMap, TheCameraDrivesTheSunAndLampFlaresByDistance) {
    ASSERT_TRUE(rt.loadSceneNow(GetParam()));
    SceneObject* cam = rt.find("VehicleCamera");
    ASSERT_NE(cam, nullptr);
    auto* lens = cam->getComponent<game::_LensCamera>();
    ASSERT_NE(lens, nullptr);
    ASSERT_GE(lens->lf.size(), 3u) << "the sun and a few lamps";
    seconds(2);
    const LensFlare* sun = rt.find("SunFlare")->getComponent<LensFlare>();
    // The sun has to come first, because the driving check below takes entry 1 to be a lamp.
    EXPECT_EQ(lens->lf.front().get(), sun);
    EXPECT_NEAR(sun->brightness, 2 / 2.2f, 0.02f) << "held on the sky";
    for (const auto& f : lens->lf) {
        ASSERT_TRUE(f);
        const float d = Vector3::distance(f->transform().position(), cam->transform().position());
        // The tolerance is 5 percent plus 0.001: at a distance of 40 the brightness must be 0.05,
        // give or take 0.0035.
        EXPECT_NEAR(f->brightness, 2 / d, 0.05f * (2 / d) + 1e-3f);
    }
    // Driving on, the sun stays as bright and the lamps ahead grow brighter.
    const float lampBefore = lens->lf[1]->brightness;
    rt.service<Input>().setButtonHeld("Gas", true);
    seconds(2.5f);
    EXPECT_NEAR(sun->brightness, 2 / 2.2f, 0.02f);
    EXPECT_GT(lens->lf[1]->brightness, lampBefore);
}

INSTANTIATE_TEST_SUITE_P(Maps, FlareMap, ::testing::Values("Desert", "City"));

} // namespace
