// A steady frame of the real game allocates nothing: the garage with the character standing,
// the City with the car parked and the phone's lane game at its menu, a whole step() plus a
// rendered frame, once every buffer has found its size (counted by replacing operator new
// here). VELQOR_TRACE_ALLOCATIONS=1
// prints a backtrace of each allocation in the counted frames.
#include "AllocationCounter.h"
#include "content/GameContent.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/StoredPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Font.h"
#include "game/frame/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace engine;

constexpr float kDt = 1.0f / 60;

struct SteadyFrame : ::testing::TestWithParam<std::tuple<const char*, RenderMode>> {};

TEST_P(SteadyFrame, AllocatesNothing) {
    auto [scene, mode] = GetParam();
    StoredPrefs::Scope prefs;
    Runtime rt;
    log::setConsoleEnabled(false);
    const char* assets = std::getenv("VELQOR_ASSETS");
    ASSERT_NE(assets, nullptr);
    Font::setAssetsDir(assets);
    Renderer& renderer = Renderer::create(rt, {mode, 320, 180});
    content::registerScenes(rt, game::Settings{});
    ASSERT_TRUE(rt.loadSceneNow(scene));
    for (int i = 0; i < 240; ++i) { // the start-up fade, settling on the ground
        rt.step(kDt);
        renderer.renderFrame();
    }
    const long before = allocations::count();
    allocations::setTracing(allocations::tracingWanted());
    for (int i = 0; i < 10; ++i) {
        rt.step(kDt);
        renderer.renderFrame();
    }
    allocations::setTracing(false);
    EXPECT_EQ(allocations::count() - before, 0) << "allocations in 10 steady frames of " << scene;
    log::setConsoleEnabled(true);
}

INSTANTIATE_TEST_SUITE_P(GarageAndCity, SteadyFrame,
                         ::testing::Combine(::testing::Values("Garage", "City", "Lanora"),
                                            ::testing::Values(RenderMode::Null,
                                                              RenderMode::Headless)));

} // namespace
