// Driving allocates nothing on a steady frame: in each map, the car driven with the gas held
// (its wheels on the ground, trigger zones and contacts changing, the speedometer's number
// and every label that follows it changing), a whole step() plus a rendered frame at each
// quality level. VELQOR_TRACE_ALLOCATIONS=1 prints a backtrace of each counted allocation.
#include "AllocationCounter.h"
#include "content/GameContent.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/io/StoredPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Font.h"
#include "game/frame/Achievements.h"
#include "game/frame/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace engine;

constexpr float kDt = 1.0f / 60;

struct DrivingFrame : ::testing::TestWithParam<std::tuple<const char*, RenderQuality>> {};

TEST_P(DrivingFrame, AllocatesNothing) {
    auto [scene, quality] = GetParam();
    StoredPrefs::Scope prefs;
    Runtime rt;
    log::setConsoleEnabled(false);
    const char* assets = std::getenv("VELQOR_ASSETS");
    ASSERT_NE(assets, nullptr);
    Font::setAssetsDir(assets);
    Renderer& renderer = Renderer::create(rt, {RenderMode::Headless, 320, 180});
    renderer.options().quality = quality;
    content::registerScenes(rt, game::Settings{});
    // A player who has driven before: the first drive's achievement (a one-off, with its
    // note) is not a steady frame's work.
    game::Achievements::Earn("FirstDrive");
    game::Achievements::Earn("Kilometre");
    ASSERT_TRUE(rt.loadSceneNow(scene));
    rt.service<Input>().setButtonHeld("Gas", true);
    for (int i = 0; i < 300; ++i) { // the start-up fade, then up to speed
        rt.step(kDt);
        renderer.renderFrame();
    }
    const long before = allocations::count();
    allocations::setTracing(allocations::tracingWanted());
    for (int i = 0; i < 30; ++i) {
        rt.step(kDt);
        renderer.renderFrame();
    }
    allocations::setTracing(false);
    EXPECT_EQ(allocations::count() - before, 0) << "allocations in 30 driving frames of " << scene;
    log::setConsoleEnabled(true);
}

INSTANTIATE_TEST_SUITE_P(
    Maps, DrivingFrame,
    ::testing::Combine(::testing::Values("City", "Forest", "Desert", "SnowyMountains"),
                       ::testing::Values(RenderQuality::High, RenderQuality::Low)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param)) +
               (std::get<1>(info.param) == RenderQuality::High ? "High" : "Low");
    });

} // namespace
