// A steady frame of "City" in Portal mode with both portals placed, and with the car on the
// harbour's water, allocates nothing (counted by replacing operator new here): the portal
// cameras stay still and the water rules run on plain values.
#include "AllocationCounter.h"
#include "content/GameContent.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/io/StoredPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Font.h"
#include "game/frame/Settings.h"
#include "game/world/ModeManager.h"
#include "game/world/PortalSystem.h"
#include "game/world/WaterDriving.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace engine;

constexpr float kDt = 1.0f / 60;

struct City {
    StoredPrefs::Scope prefs;
    Runtime rt;
    Renderer* renderer = nullptr;

    explicit City(const char* mode) {
        log::setConsoleEnabled(false);
        const char* assets = std::getenv("VELQOR_ASSETS");
        Font::setAssetsDir(assets ? assets : "assets");
        renderer = &Renderer::create(rt, {RenderMode::Headless, 320, 180});
        content::registerScenes(rt, game::Settings{});
        game::ModeManager::usingMode = mode;
        rt.loadSceneNow("City");
        frames(90);
    }
    ~City() { log::setConsoleEnabled(true); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            rt.step(kDt);
            renderer->renderFrame();
        }
    }
    void tap(Vector2 at) { // in the 320 x 180 screen
        rt.service<Input>().feedTouch(0, TouchPhase::Began, at);
        frames(1);
        rt.service<Input>().feedTouch(0, TouchPhase::Ended, at);
        frames(1);
    }
    long allocationsIn(int n) {
        const long before = allocations::count();
        frames(n);
        return allocations::count() - before;
    }
};

TEST(PortalModeFrame, WithBothPortalsPlacedAllocatesNothing) {
    City city("Portal");
    city.tap({160, 110}); // the road ahead
    city.tap({42, 130});  // a house front on the left
    auto* portals = city.rt.findObjectOfType<game::PortalSystem>();
    ASSERT_NE(portals, nullptr);
    ASSERT_EQ(portals->creatingPortalCount, 2);
    city.frames(300); // past the mode's note
    EXPECT_EQ(city.allocationsIn(10), 0);
}

TEST(WaterFrame, WithTheCarOnTheWaterAllocatesNothing) {
    City city("Normal");
    city.rt.findWithTag("PlayerCar")->transform().setPosition({6, 0.8f, 150});
    city.frames(120);
    ASSERT_TRUE(game::WaterDriving::isCarinWater);
    EXPECT_EQ(city.allocationsIn(10), 0);
}

} // namespace
