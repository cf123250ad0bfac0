// Painting in the workshop allocates nothing on a steady frame: a finger held and moving
// across the rally's door paints a stamp a frame (two with the mirror on), with the brush
// and with a decal, a whole step() plus a rendered frame, once the stamp pool has filled.
// The warm-up paints a stroke and takes it back, which leaves its stamps in the pool.
// VELQOR_TRACE_ALLOCATIONS=1 prints a backtrace of each counted allocation.
#include "AllocationCounter.h"
#include "content/GameContent.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/io/StoredPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Font.h"
#include "game/frame/Menu.h"
#include "game/frame/Settings.h"
#include "game/paint/TexturePainter.h"
#include "game/world/HumanController.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace engine;
using game::Painter_BrushMode;
using game::TexturePainter;

constexpr float kDt = 1.0f / 60;

TEST(PaintingFrame, AFingerPaintingTheCarAllocatesNothing) {
    StoredPrefs::Scope prefs;
    log::setConsoleEnabled(false);
    Font::setAssetsDir(testing_support::assetsDir().string());
    Runtime rt;
    Renderer& renderer = Renderer::create(rt, {RenderMode::Headless, 320, 180});
    content::registerScenes(rt, game::Settings{});
    rt.loadSceneNow("Garage");
    rt.step(kDt);
    auto* menu = rt.find("Canvas")->getComponent<game::Menu>();
    menu->StartButton();
    SceneObject* body = rt.findPath("Rally/Body");
    game::HumanController::carBody_Obj = body;
    game::HumanController::bodyMaterial = body->getComponent<MeshRenderer>()->material();
    menu->Paint();
    auto frame = [&] {
        rt.step(kDt);
        renderer.renderFrame();
    };
    for (int i = 0; i < 600; ++i) // the garage fades in, the orbit camera settles
        frame();
    auto* painter = rt.findObjectOfType<TexturePainter>();
    ASSERT_NE(painter, nullptr);
    Input& input = rt.service<Input>();
    // A finger that sweeps to and fro along the door, a little further each frame.
    const Vector3 door = body->transform().position() + Vector3{0, 0.1f, 0};
    int sweep = 0;
    auto fingerAt = [&] {
        const float along = 0.4f * std::sin(static_cast<float>(sweep++) * 0.1f);
        const Vector3 p = painter->sceneCamera->worldToScreenPoint(door + Vector3{0, 0, along});
        return Vector2{p.x, p.y};
    };
    // A held stroke of `frames` frames, lifted at the end.
    auto stroke = [&](int frames, long* counted) {
        input.feedTouch(0, TouchPhase::Began, fingerAt());
        frame();
        for (int i = 0; i < 10; ++i) { // past the hold pause: a stamp every frame
            input.feedTouch(0, TouchPhase::Moved, fingerAt());
            frame();
        }
        const int stampsBefore = painter->brushSayisi;
        const long before = allocations::count();
        allocations::setTracing(counted && allocations::tracingWanted());
        for (int i = 0; i < frames; ++i) {
            input.feedTouch(0, TouchPhase::Moved, fingerAt());
            frame();
        }
        allocations::setTracing(false);
        if (counted)
            *counted = allocations::count() - before;
        const int made = painter->brushSayisi - stampsBefore;
        input.feedTouch(0, TouchPhase::Ended, fingerAt());
        frame();
        return made;
    };

    struct Case {
        const char* what;
        Painter_BrushMode mode;
        bool mirror;
    };
    const Case cases[] = {
        {"brush", Painter_BrushMode::PAINT, false},
        {"decal", Painter_BrushMode::DECAL, false},
        {"brush with the mirror", Painter_BrushMode::PAINT, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        painter->SetBrushMode(c.mode);
        painter->mirrorPainting = c.mirror;
        // The warm-up: a longer stroke, taken back, so its stamps wait in the pool.
        ASSERT_GT(stroke(90, nullptr), 60);
        painter->RemoveLastBrushes();
        frame();
        long counted = -1;
        const int made = stroke(60, &counted);
        EXPECT_GE(made, c.mirror ? 100 : 60) << "a stamp a frame (two with the mirror)";
        EXPECT_EQ(counted, 0) << "allocations in a second of painting";
        painter->RemoveLastBrushes();
        frame();
    }
    log::setConsoleEnabled(true);
}

} // namespace
