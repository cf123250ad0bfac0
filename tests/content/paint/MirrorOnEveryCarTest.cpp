// The mirror in the real garage, on each of the three cars the player can choose: a tap on
// the near door from the workshop camera places its twin on the body, on another part of
// the texture (the far door), and one undo takes both back.
#include "content/GameContent.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/io/StoredPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Font.h"
#include "game/frame/Menu.h"
#include "game/frame/Settings.h"
#include "game/paint/PaintCar.h"
#include "game/paint/TexturePainter.h"
#include "game/world/HumanController.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace engine;
using game::HumanController;
using game::TexturePainter;

namespace {

constexpr float kDt = 1.0f / 60;

TEST(MirrorOnEveryCarTest, TheTwinLandsOnTheFarSideOfEachCar) {
    testing_support::TempDir dir;
    StoredPrefs::Scope prefs(dir.path());
    log::setConsoleEnabled(false);
    Font::setAssetsDir(testing_support::assetsDir().string());
    Runtime rt;
    content::registerScenes(rt, game::Settings{});
    rt.loadSceneNow("Garage");
    rt.step(kDt);
    rt.find("Canvas")->getComponent<game::Menu>()->StartButton();
    rt.step(kDt);
    auto* paint = rt.findAnyByName("CarPaint")->getComponent<game::PaintCar>();
    for (const char* car : {"Roadster", "Pickup", "Rally"}) {
        SCOPED_TRACE(car);
        SceneObject* body = rt.findPath(std::string(car) + "/Body");
        ASSERT_TRUE(body);
        HumanController::carBody_Obj = body;
        auto material = body->getComponent<MeshRenderer>()->material();
        paint->sceneObject().setActive(true);
        paint->EnterPaintingCar(material, body);
        TexturePainter& painter = *paint->texturePainter.get();
        painter.mirrorPainting = true;
        for (int i = 0; i < 120; ++i) // the orbit camera settles on this car
            rt.step(kDt);
        const Vector3 door = body->transform().position() + Vector3{0, 0.1f, 0};
        const Vector3 at = painter.sceneCamera->worldToScreenPoint(door);
        Input& in = rt.service<Input>();
        in.feedTouch(0, TouchPhase::Began, {at.x, at.y});
        rt.step(kDt);
        in.feedTouch(0, TouchPhase::Ended, {at.x, at.y});
        rt.step(kDt);
        rt.step(kDt);
        ASSERT_EQ(painter.brushSayisi, 2) << "the stamp and its twin";
        const Vector3 a = painter.brushList[0]->transform().localPosition();
        const Vector3 b = painter.brushList[1]->transform().localPosition();
        EXPECT_GT((a - b).magnitude(), 0.05f) << "the twin is on another part of the texture";
        EXPECT_EQ(painter.brushList[1]->name(), TexturePainter::kMirrorStampName);
        painter.RemoveLastBrushes();
        EXPECT_EQ(painter.brushSayisi, 0);
        paint->ExitPaintingCar(material, body);
        paint->sceneObject().setActive(false);
        rt.step(kDt);
    }
}

} // namespace
