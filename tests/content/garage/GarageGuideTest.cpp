// The garage's guide as a new player meets it: the hint on the first walk until a car is
// reached, never again after that, and each car's name while the character stands at it.
#include "content/garage/GarageGuide.h"
#include "content/GameContent.h"

#include "adsplugin/AdsPlugin.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/StoredPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "game/frame/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60;

struct GarageGuideTest : ::testing::Test {
    StoredPrefs::Scope prefs;
    Runtime runtime;
    Runtime* rt = &runtime;
    GarageGuideTest() {
        log::setConsoleEnabled(false);
        if (const char* assets = std::getenv("VELQOR_ASSETS"))
            Font::setAssetsDir(assets);
        adsplugin::AdsPlugin::Instance().reset();
        Renderer::create(runtime, {RenderMode::Null, 320, 180});
        content::registerScenes(runtime, game::Settings{});
    }
    ~GarageGuideTest() override { adsplugin::AdsPlugin::Instance().reset(); }
    /// The garage (again), past its menu.
    void startGarage() {
        rt->loadSceneNow("Garage");
        frames(10);
        rt->findAnyByName("Start")->getComponent<Button>()->click();
        frames(5);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt->step(kDt);
    }
    bool shown(const char* name) {
        SceneObject* o = rt->findAnyByName(name);
        EXPECT_NE(o, nullptr) << name;
        return o && o->activeInHierarchy();
    }
    std::string plateText() {
        return rt->findAnyByName("CarNamePlate")
            ->transform()
            .find("Text")
            ->sceneObject()
            .getComponent<Text>()
            ->text;
    }
    /// Puts the character beside the named parked car (inside its trigger skirt), or far
    /// from every car.
    void standBeside(const char* car) {
        SceneObject* player = rt->findWithTag("Player");
        ASSERT_NE(player, nullptr);
        Vector3 at{0, 0, -12};
        if (car) {
            const Transform& t = rt->findAnyByName(car)->transform();
            at = t.position() + t.right() * 1.3f;
        }
        player->transform().setPosition(at + Vector3{0, 0.05f, 0});
        frames(4);
    }
};

} // namespace

TEST_F(GarageGuideTest, TheHintShowsOnTheFirstWalkUntilACarIsReached) {
    startGarage();
    EXPECT_TRUE(shown("WalkHint"));
    EXPECT_EQ(rt->findAnyByName("WalkHint")
                  ->transform()
                  .find("Text")
                  ->sceneObject()
                  .getComponent<Text>()
                  ->text,
              "Walk up to a car");
    EXPECT_FALSE(shown("CarNamePlate"));
    standBeside("Pickup");
    EXPECT_FALSE(shown("WalkHint"));
    EXPECT_EQ(StoredPrefs::GetInt(content::GarageGuide::kHintSeenKey), 1);
    standBeside(nullptr);
    EXPECT_FALSE(shown("WalkHint")) << "once reached, the hint is done";

    startGarage(); // back in the garage, and the next start
    EXPECT_FALSE(shown("WalkHint"));
}

TEST_F(GarageGuideTest, EachCarShowsItsNameOnlyWhileTheCharacterStandsAtIt) {
    startGarage();
    for (const char* car : {"Roadster", "Pickup", "Rally"}) {
        SCOPED_TRACE(car);
        standBeside(car);
        ASSERT_TRUE(shown("SelectCar"));
        EXPECT_TRUE(shown("CarNamePlate"));
        EXPECT_EQ(plateText(), car);
        standBeside(nullptr);
        EXPECT_FALSE(shown("CarNamePlate"));
    }
}
