// The mini-game's small pieces: the single-instance base, the camera shake found by the
// camera holder, the score event, and the road's endless scroll.
#include "game/minigame/AnalyticsManager.h"
#include "game/minigame/CameraManager.h"
#include "game/minigame/CameraShake.h"
#include "game/minigame/Managers.h"
#include "game/minigame/PersistentSingleton.h"
#include "game/minigame/ScoreManager.h"
#include "game/minigame/ScrollScript.h"

#include "engine/core/Runtime.h"
#include "engine/io/DataFolder.h"
#include "engine/platform/Analytics.h"
#include "engine/render/Camera.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace engine;
using namespace game::minigame;

namespace {
// Smallest subclass of the base, passing itself as the template argument so that Instance() gives
// back a Keeper.
struct Keeper : PersistentSingleton<Keeper> {
    VQ_COMPONENT(Keeper)
};
// A power of two, so frame times add up without rounding and 64 frames make exactly one second.
constexpr float kDt = 1.0f / 64;
} // namespace

TEST(PersistentSingleton, OneInstanceMadeOnDemandOrKeptFromTheScene) {
    {
        Runtime rt;
        // The instance is static and outlives a Runtime, so each half clears it before it starts.
        Keeper::_instance.reset();
        Keeper* made = Keeper::Instance();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(Keeper::Instance(), made);
        SceneObject& second = rt.createObject("Second");
        second.addComponent<Keeper>();
        rt.step(kDt);
        EXPECT_EQ(rt.find("Second"), nullptr) << "a second one destroys its own object";
        EXPECT_EQ(Keeper::Instance(), made);
    }
    {
        Runtime rt;
        Keeper::_instance.reset();
        auto& inScene = rt.createObject("First").addComponent<Keeper>();
        EXPECT_EQ(Keeper::Instance(), &inScene) << "the one in the scene is found";
        // The load would take an ordinary object of the first scene with it; the pointer compared
        // below must still be the same component.
        rt.registerScene("Other", 1, [](Scene&) {});
        rt.loadSceneNow("Other");
        EXPECT_EQ(Keeper::Instance(), &inScene) << "and it outlives a scene load";
    }
}

TEST(CameraManager, FindsTheShakeOnItsCameraAndTheShakeSettlesBack) {
    Runtime rt;
    SceneObject& cam = rt.createObject("Cam");
    cam.transform().setPosition({3, 4, -10});
    cam.addComponent<Camera>();
    auto& shake = cam.addComponent<CameraShake>();
    SceneObject& holder = rt.createObject("Holder");
    {
        // `main` is set before the batch closes, so the camera is in place by the time the holder
        // wakes and looks for the shake on it.
        Runtime::ActivationBatch batch(rt);
        holder.addComponent<CameraManager>().main = cam.getComponent<Camera>();
    }
    EXPECT_EQ(holder.getComponent<CameraManager>()->shaker.get(), &shake);
    // 0.25 s is 16 frames of 1/64 s: the first ten fall inside the shake, and after twenty it must
    // be over.
    shake.Shake(0.25f, 0.3f);
    float furthest = 0;
    for (int i = 0; i < 10; ++i) {
        rt.step(kDt);
        // The largest offset of the ten frames is kept, since a single frame could happen to lie
        // near the rest position.
        furthest =
            std::max(furthest, (cam.transform().position() - Vector3{3, 4, -10}).magnitude());
    }
    EXPECT_GT(furthest, 0.01f);
    EXPECT_LE(furthest, 0.3f * 1.5f);
    for (int i = 0; i < 10; ++i)
        rt.step(kDt);
    EXPECT_FALSE(shake.shaking());
    EXPECT_EQ(cam.transform().position(), (Vector3{3, 4, -10}));
}

TEST(AnalyticsManager, SendsTheRunningScore) {
    testing_support::TempDir tmp;
    // The event goes to a file in the data folder, so a temporary one is set first and cleared at
    // the end for the tests that follow.
    ASSERT_TRUE(DataFolder::set(tmp.path()));
    Runtime rt;
    SceneObject& o = rt.createObject("Lanora");
    o.addComponent<ScoreManager>().currentScore = 17;
    auto& analytics = o.addComponent<AnalyticsManager>();
    o.addComponent<Managers>();
    rt.step(kDt);
    analytics.SendScoreAnalytic();
    std::ifstream in(tmp / std::string(Analytics::kFileName));
    std::string line;
    std::getline(in, line);
    EXPECT_NE(line.find("\"name\":\"Score\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"playerScore\":17"), std::string::npos) << line;
    DataFolder::clear();
}

TEST(ScrollScript, TwoPiecesMakeAnEndlessRoad) {
    Runtime rt;
    SceneObject& road = rt.createObject("Road");
    auto& scroll = road.addComponent<ScrollScript>();
    scroll.speed = 8;
    scroll.wrapBelow = 20;
    scroll.scrollOnUpdate = true;
    SceneObject& a = road.createChild("A");
    SceneObject& b = road.createChild("B");
    b.transform().setLocalPosition({0, 20, 0});
    scroll.background1 = &a;
    scroll.background2 = &b;
    // 8 units a second move 0.125 a frame, 48 in 384 frames. A reaches -20 after 20 units, is
    // lifted by 40 to 20, and falls the other 28 to -8; B wraps the same way after 40 units.
    for (int i = 0; i < 64 * 6; ++i) { // 48 units of road
        rt.step(kDt);
        const float ya = a.transform().localPosition().y, yb = b.transform().localPosition().y;
        ASSERT_NEAR(std::fabs(ya - yb), 20.0f, 1e-3f) << "the pieces stay end to end";
        ASSERT_GT(std::min(ya, yb), -20.0f);
    }
    EXPECT_NEAR(a.transform().localPosition().y, -48.0f + 40.0f, 1e-3f);
}
