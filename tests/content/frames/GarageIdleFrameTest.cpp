// Steady garage frames allocate nothing: in the menu, walking, and in the paint workshop
// with no finger down (heap allocations counted by replacing operator new here).
#include "AllocationCounter.h"
#include "content/GameContent.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/StoredPrefs.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Font.h"
#include "game/frame/Menu.h"
#include "game/frame/Settings.h"
#include "game/world/HumanController.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace engine;
constexpr float kDt = 1.0f / 60;

long allocationsOver(Runtime& rt, int frames) {
    for (int i = 0; i < 30; ++i) // let every buffer reach its size
        rt.step(kDt);
    const long before = allocations::count();
    for (int i = 0; i < frames; ++i)
        rt.step(kDt);
    return allocations::count() - before;
}

TEST(GarageIdleFrameTest, MenuWalkingAndWorkshopFramesAllocateNothing) {
    StoredPrefs::Scope prefs;
    log::setConsoleEnabled(false);
    Font::setAssetsDir(testing_support::assetsDir().string());
    Runtime rt;
    content::registerScenes(rt, game::Settings{});
    rt.loadSceneNow("Garage");
    auto* menu = rt.find("Canvas")->getComponent<game::Menu>();
    EXPECT_EQ(allocationsOver(rt, 60), 0) << "in the menu";
    menu->StartButton();
    EXPECT_EQ(allocationsOver(rt, 60), 0) << "walking";
    SceneObject* body = rt.findPath("Rally/Body");
    game::HumanController::carBody_Obj = body;
    game::HumanController::bodyMaterial = body->getComponent<MeshRenderer>()->material();
    menu->Paint();
    EXPECT_EQ(allocationsOver(rt, 60), 0) << "in the workshop, no finger down";
}

} // namespace
