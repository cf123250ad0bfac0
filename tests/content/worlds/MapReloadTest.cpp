// Loading maps again and again: the car templates are made once and kept, so what a map adds
// to them must not pile up. The car the map spawns carries one water rule however many
// maps came before it.
#include "content/GameContent.h"
#include "content/cars/CarFactory.h"

#include "adsplugin/AdsPlugin.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/StoredPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Font.h"
#include "game/frame/Settings.h"
#include "game/world/WaterDriving.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace engine;

TEST(MapReload, EveryCarCarriesOneWaterRuleAfterManyMapLoads) {
    StoredPrefs::Scope prefs;
    log::setConsoleEnabled(false);
    if (const char* assets = std::getenv("VELQOR_ASSETS"))
        Font::setAssetsDir(assets);
    adsplugin::AdsPlugin::Instance().reset();
    {
        Runtime rt;
        Renderer::create(rt, {RenderMode::Null, 320, 180});
        content::registerScenes(rt, game::Settings{});
        for (const char* map : {"City", "Forest", "City", "Desert"}) {
            SCOPED_TRACE(map);
            ASSERT_TRUE(rt.loadSceneNow(map));
            rt.step(1.0f / 60);
            SceneObject* car = rt.findWithTag("PlayerCar");
            ASSERT_NE(car, nullptr);
            EXPECT_EQ(car->getComponents<game::WaterDriving>().size(), 1u);
        }
        for (SceneObject* t : content::makeCarTemplates(rt))
            EXPECT_EQ(t->getComponents<game::WaterDriving>().size(), 1u) << t->name();
    }
    adsplugin::AdsPlugin::Instance().reset();
    log::setConsoleEnabled(true);
}
