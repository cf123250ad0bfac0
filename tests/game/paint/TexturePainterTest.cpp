// The texture painter on a small fixture: a flat 2 x 2 car body straight ahead of the scene
// camera (texture coordinates 0..1 across it), the canvas far below with its orthographic
// camera, and the two stamp templates. Touches are fed as a finger would.
#include "game/paint/TexturePainter.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Files.h"
#include "engine/io/StoredPrefs.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TexturePng.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/paint/GetSavedTextures.h"
#include "game/paint/PaintCar.h"
#include "game/world/HumanController.h"
#include "game/world/TextNote.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

using namespace engine;
using game::HumanController;
using game::Painter_BrushMode;
using game::TexturePainter;

namespace {

// 1/64 s is exact in binary, so the hold time of 4/64 s is met exactly, not nearly.
constexpr float kDt = 1.0f / 64;
// The background of the canvas camera. Where no stamp covers the canvas, a bake yields this green,
// so tests read a pixel of this colour as proof that an image came from the canvas and not from a
// red or white car texture.
const Color kCanvasColour = Color(0, 1, 0, 1);

// Member order matters: `dir` comes first because `prefs` opens its path, and the material, canvas
// and sprites exist before the constructor body runs, which is when `build` uses them. The raw
// pointers refer to objects of the scene in `rt` and are null until `build` has run.
struct PainterFixture : ::testing::Test {
    testing_support::TempDir dir;
    StoredPrefs::Scope prefs{dir.path()};
    Runtime rt;
    TexturePainter* painter = nullptr;
    SceneObject* body = nullptr;
    SceneObject* cursor = nullptr;
    SceneObject* container = nullptr;
    Camera* canvasCam = nullptr;
    MaterialPtr base = std::make_shared<Material>("Unlit/Texture");
    RenderTexturePtr canvas = std::make_shared<RenderTexture>(64, 64, "Canvas");
    SpritePtr brushSprite = makeSprite("Brush");
    SpritePtr decalSprite = makeSprite("Decal");

    // Each call makes a new texture and sprite, so comparing sprite pointers is enough to tell a
    // brush stamp from a decal stamp.
    static SpritePtr makeSprite(const char* name) {
        auto t = std::make_shared<Texture>(4, 4, TextureFormat::RGBA32, name);
        return Sprite::fromTexture(t);
    }

    PainterFixture() {
        // A fixed size keeps the projections of `screenOf` the same on every machine and leaves
        // the corner point (10, 10) off the car.
        Screen::setSize(1280, 720);
        DataFolder::set(dir.path());
        // `loadSceneNow` runs `build` before it returns, so `body` is already set when it is
        // handed to `HumanController` below.
        rt.registerScene("Garage", 1, [this](Scene& s) { build(s); });
        rt.loadSceneNow("Garage");
        // `isPainting` and `carBody_Obj` are static and outlast a test, so each fixture sets them
        // anew before its first frame.
        TexturePainter::isPainting = true;
        HumanController::carBody_Obj = body;
        rt.step(kDt);
    }
    // The destructor body runs before the members are destroyed, so the data folder is let go
    // while the temporary directory still exists.
    ~PainterFixture() override { DataFolder::clear(); }

    void build(Scene& s) {
        SceneObject& cam = s.create("Scene Camera");
        cam.addComponent<Camera>();
        body = &s.create("Body");
        body->transform().setPosition({0, 0, 5});
        // The quad spans -1 to 1 on both axes, and its mesh is what gives a ray hit texture
        // coordinates. The box collider in the mapping test has none to offer.
        body->addComponent<MeshCollider>().sharedMesh = primitives::quad({2, 2});

        SceneObject& canvasRoot = s.create("PaintCanvas");
        // The offset keeps the canvas out of the scene camera's view. Stamps are children of this
        // branch, so the tests work with canvas positions around zero and not around -100.
        canvasRoot.transform().setPosition({0, -100, 0});
        container = &canvasRoot.createChild("BrushContainer");
        cursor = &canvasRoot.createChild("BrushCursor");
        cursor->addComponent<SpriteRenderer>();
        SceneObject& cc = canvasRoot.createChild("CanvasCamera");
        cc.transform().setLocalPosition({0, 0, -1});
        canvasCam = &cc.addComponent<Camera>();
        canvasCam->orthographic = true;
        // Half the view's height: on the square 64 x 64 target the camera sees exactly one unit
        // each way, the same extent as texture coordinates 0 to 1.
        canvasCam->orthographicSize = 0.5f;
        canvasCam->backgroundColor = kCanvasColour;
        canvasCam->targetTexture = canvas;

        // Both templates must be registered before the `loadTemplate` calls below ask for them by
        // the same paths.
        for (const char* path :
             {TexturePainter::kBrushEntityPath, TexturePainter::kDecalEntityPath}) {
            SceneObject& t = rt.createTemplate(path);
            t.addComponent<SpriteRenderer>();
            rt.resources().addTemplate(path, t);
        }
        painter = &s.create("TexturePainter").addComponent<TexturePainter>();
        painter->brushCursor = cursor;
        painter->brushContainer = container;
        painter->sceneCamera = cam.getComponent<Camera>();
        painter->canvasCam = canvasCam;
        painter->canvasTexture = canvas;
        painter->baseMaterial = base;
        painter->cursorPaint = makeSprite("CursorPaint");
        painter->cursorDecal = decalSprite;
        // Four frames. A touch held up to and including 4/64 s still counts as a click; the frame
        // at 5/64 s is the first of the continuous stroke.
        painter->maxOneClickTime = 4 * kDt;
        painter->brushEntity = rt.resources().loadTemplate(TexturePainter::kBrushEntityPath);
        painter->decalEntity = rt.resources().loadTemplate(TexturePainter::kDecalEntityPath);
        // The first argument picks the slot: false sets the brush sprite, true the decal sprite.
        // Both are filled so that a test can switch modes without further setup.
        painter->ChangeBrush(false, brushSprite);
        painter->ChangeBrush(true, decalSprite);
    }

    Input& input() { return rt.service<Input>(); }
    /// The screen point that shows texture coordinate (u, v) of the body.
    Vector2 screenOf(float u, float v) {
        // Texture coordinates 0 to 1 are stretched over the quad's -1 to 1 at depth 5: (0.5, 0.5)
        // becomes the world point (0, 0, 5), and u = 0.9 becomes x = 0.8.
        Vector3 p = painter->sceneCamera->worldToScreenPoint({u * 2 - 1, v * 2 - 1, 5});
        return {p.x, p.y};
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.step(kDt);
    }
    // Feeding a touch only queues input, so `down`, `move` and `up` each run one frame to let the
    // painter see that phase. Timing counts in the tests include these frames.
    void down(Vector2 at) {
        input().feedTouch(0, TouchPhase::Began, at);
        frames(1);
    }
    void move(Vector2 at) {
        input().feedTouch(0, TouchPhase::Moved, at);
        frames(1);
    }
    void up() {
        // The finger lifts where it last was, because the lifting frame paints too and must not
        // jump elsewhere. Without a touch the position falls back to zero.
        const Touch* t = input().findTouch(0);
        input().feedTouch(0, TouchPhase::Ended, t ? t->position : Vector2{});
        frames(1);
    }
    void tap(float u, float v) {
        down(screenOf(u, v));
        up();
        // One more frame after the lift separates this touch from the next, so that taps in a row
        // are seen as separate touches.
        frames(1);
    }
    // Counts live stamp objects, not entries of `brushList`; after a bake the two differ.
    int stamps() const { return static_cast<int>(container->children().size()); }
    // The index follows the order of creation, so 0 is the oldest stamp. The caller must keep it
    // below `stamps()`.
    SceneObject& stamp(int i) const { return *container->children()[static_cast<std::size_t>(i)]; }
};

TEST_F(PainterFixture, ATapIsOneStampAndAHoldIsOneThenAPauseThenOneAFrame) {
    down(screenOf(0.5f, 0.5f));
    EXPECT_EQ(stamps(), 0) << "nothing on the frame the finger goes down";
    EXPECT_TRUE(TexturePainter::isDoAction);
    EXPECT_FALSE(TexturePainter::isUseableCameraOrbit) << "a painting touch holds the camera";
    // Frames after the down: 1/64 s stamps; 2/64 to 4/64 s (the limit itself) wait; then one
    // stamp a frame.
    const int expected[] = {1, 1, 1, 1, 2, 3, 4};
    // The limit is 4/64 s, so the second stamp comes at 5/64 s, the fifth of these frames, and the
    // third and fourth at 6/64 s and 7/64 s.
    for (int n : expected) {
        frames(1);
        EXPECT_EQ(stamps(), n) << "at " << painter->oneClickTime << " s";
    }
    up();
    EXPECT_EQ(stamps(), 5) << "the frame the finger lifts paints once more";
    EXPECT_FALSE(TexturePainter::isDoAction);
    EXPECT_TRUE(TexturePainter::isUseableCameraOrbit);
    EXPECT_EQ(painter->oneClickTime, 0);

    tap(0.3f, 0.3f);
    tap(0.4f, 0.4f);
    EXPECT_EQ(stamps(), 7) << "each quick tap is exactly one stamp, one after another too";
    // `silmeAraligi` holds a pair for each touch, the index of its first and of its last stamp:
    // the hold made stamps 0 to 4, the taps 5 to 5 and 6 to 6.
    EXPECT_EQ(painter->silmeAraligi, (std::vector<int>{0, 4, 5, 5, 6, 6}));
}

TEST_F(PainterFixture, TouchesThatMustNotPaint) {
    struct Case {
        const char* what;
        std::function<void()> start;
    };
    const Case cases[] = {
        {"off the car",
         [&] {
             down({10, 10});
         }},
        {"with two fingers",
         [&] {
             // The second finger is fed before `down` runs its frame, so the painter never sees a
             // frame with one finger alone.
             input().feedTouch(1, TouchPhase::Began, {30, 30});
             down(screenOf(0.5f, 0.5f));
         }},
        {"during a bake",
         [&] {
             // Only the flag is set and no bake runs, so nothing would reset it; the loop below
             // does.
             painter->saving = true;
             down(screenOf(0.5f, 0.5f));
         }},
        {"while the workshop is closed",
         [&] {
             TexturePainter::isPainting = false;
             down(screenOf(0.5f, 0.5f));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.start();
        // Ten frames go well past the 4/64 s limit, so both the first stamp of a touch and the
        // stream of a long hold would have shown up.
        frames(10);
        EXPECT_EQ(stamps(), 0);
        input().releaseAll();
        frames(2);
        // The cases share one painter and its static flags. Each is put back by hand so that a
        // later case is refused for its own reason and not for one left behind.
        painter->saving = false;
        painter->AllRemoveBrushes();
        TexturePainter::isPainting = true;
        TexturePainter::isDoAction = false;
    }
}

TEST_F(PainterFixture, AFingerSlidingOffTheCarPaintsNothingThereButCountsTheSteps) {
    down(screenOf(0.5f, 0.5f));
    frames(1);
    ASSERT_EQ(stamps(), 1);
    // Taken after the first stamp, so the difference below covers only steps made off the car.
    const int steps = painter->brushCounter;
    move({10, 10});
    // The move is the frame at 2/64 s and these reach 10/64 s. Frames 5 to 10 lie past the limit,
    // which gives the six steps.
    frames(8);
    EXPECT_EQ(stamps(), 1);
    EXPECT_FALSE(cursor->activeSelf()) << "no cursor off the car";
    EXPECT_EQ(painter->brushCounter, steps + 6) << "each held frame past the limit is a step";
    EXPECT_TRUE(TexturePainter::isDoAction) << "the touch is still on";
}

TEST_F(PainterFixture, StampsTurnAlongTheStrokeExceptTheFirst) {
    // An angle far from the stroke's 45 degrees, so a stamp that took its turn from the wrong
    // source would fail the check.
    painter->brushRotation = 30;
    const float step = 0.01f;
    down(screenOf(0.2f, 0.2f));
    for (int i = 1; i <= 8; ++i) // up and to the right at 45 degrees
        move(screenOf(0.2f + step * i, 0.2f + step * i));
    up();
    ASSERT_GE(stamps(), 5);
    const Vector3 first = stamp(0).transform().right();
    EXPECT_NEAR(first.x, std::cos(30 * 3.14159265f / 180), 1e-4f) << "the slider's rotation";
    EXPECT_NEAR(first.y, std::sin(30 * 3.14159265f / 180), 1e-4f);
    // Each later stamp is turned towards the one before it; the one made as the finger
    // lifts, on the same spot, keeps the stroke's direction.
    for (int i = 1; i < stamps(); ++i) {
        // The stroke runs up and to the right, so the stamp before lies down and to the left,
        // which makes both parts of `right()` negative. The looser tolerance allows for positions
        // that went through screen projection and a ray hit.
        const Vector3 r = stamp(i).transform().right();
        EXPECT_NEAR(r.x, -std::sqrt(0.5f), 2e-2f) << "stamp " << i;
        EXPECT_NEAR(r.y, -std::sqrt(0.5f), 2e-2f) << "stamp " << i;
    }
}

TEST_F(PainterFixture, EveryQuickTapKeepsTheSliderRotationWhereverTheTapBeforeIt) {
    for (float rotation : {0.0f, 30.0f}) {
        SCOPED_TRACE(rotation);
        // Clearing first makes the indices 0 to 3 belong to this rotation's four taps.
        painter->AllRemoveBrushes();
        painter->brushRotation = rotation;
        // Far apart, so a stamp turned towards the one before would show at once.
        const Vector2 taps[] = {{0.2f, 0.2f}, {0.7f, 0.3f}, {0.4f, 0.8f}, {0.9f, 0.9f}};
        for (Vector2 at : taps)
            tap(at.x, at.y);
        ASSERT_EQ(stamps(), 4);
        for (int i = 0; i < stamps(); ++i) {
            const Vector3 r = stamp(i).transform().right();
            EXPECT_NEAR(r.x, std::cos(rotation * 3.14159265f / 180), 1e-4f) << "tap " << i;
            EXPECT_NEAR(r.y, std::sin(rotation * 3.14159265f / 180), 1e-4f) << "tap " << i;
        }
    }
}

TEST_F(PainterFixture, TheBakeHidesTheCursorClearsTheStampsAndLetsPaintingGoOn) {
    down(screenOf(0.5f, 0.5f));
    int guard = 0;
    // The guard ends the loop if no bake ever starts. One stamp, three waiting frames and 749 more
    // stamps need about 753 frames, far below 2000.
    while (!painter->saving && guard++ < 2000)
        frames(1);
    ASSERT_TRUE(painter->saving);
    EXPECT_EQ(painter->brushSayisi, 750) << "the 750th step starts the bake";
    EXPECT_FALSE(cursor->activeSelf());
    EXPECT_EQ(stamps(), 750);
    frames(6); // 6/64 s: not yet 0.1 s
    EXPECT_EQ(stamps(), 750);
    // The seventh frame brings the time to 7/64 s, about 0.109 s, the first frame past 0.1 s.
    frames(1);
    EXPECT_EQ(stamps(), 0) << "baked at 0.1 s";
    ASSERT_TRUE(base->mainTexture());
    EXPECT_EQ(base->mainTexture()->width(), 64);
    EXPECT_EQ(base->mainTexture()->format(), TextureFormat::RGB24);
    // The finger stays at the centre of the canvas, so pixel (10, 10) shows the plain background.
    EXPECT_EQ(base->mainTexture()->getPixel(10, 10), kCanvasColour) << "the canvas image";
    EXPECT_EQ(painter->brushCounter, 0);
    EXPECT_EQ(painter->brushList.size(), 750u) << "the undo list keeps its entries";
    // Twelve frames in, 0.1875 s have passed and the painter is still locked; the next two bring
    // it to 0.21875 s.
    frames(5);
    EXPECT_TRUE(painter->saving);
    EXPECT_FALSE(cursor->activeSelf());
    frames(2);
    EXPECT_FALSE(painter->saving) << "over 0.2 s after the bake began";
    // `brushSayisi` is not reset by the bake as `brushCounter` is, so the test compares with its
    // present value.
    const int before = painter->brushSayisi;
    frames(1);
    EXPECT_TRUE(cursor->activeSelf()) << "back on the next painting frame";
    EXPECT_EQ(painter->brushSayisi, before + 1) << "the held touch paints on";
}

TEST_F(PainterFixture, UndoTakesBackOneTouchAtATime) {
    tap(0.3f, 0.3f);            // stamp 0
    down(screenOf(0.5f, 0.5f)); // stamps 1..3
    frames(5);
    up();
    frames(1);
    down(screenOf(0.6f, 0.6f)); // an empty touch: off the car before its first step
    move({10, 10});
    up();
    frames(1);
    // The steps of the empty touch missed the car and add nothing here, so the count equals the
    // four real stamps.
    ASSERT_EQ(painter->brushSayisi, 4);
    // The last pair, 4 and 3, is an empty range: its first index is the next free one and its last
    // is one less, so an undo over it removes nothing.
    ASSERT_EQ(painter->silmeAraligi, (std::vector<int>{0, 0, 1, 3, 4, 3}));

    struct After {
        int brushSayisi, stamps;
        std::vector<int> ranges;
    };
    const After undos[] = {
        {4, 4, {0, 0, 1, 3}}, // the empty touch: nothing goes, its range is used up
        {1, 1, {0, 0}},       // the hold's three stamps
        {0, 0, {}},           // the tap
        {0, 0, {}},           // nothing left: nothing happens
    };
    for (const After& a : undos) {
        // Each undo takes the last pair off `silmeAraligi` and removes the stamps it spans: the
        // pair 1 and 3 takes three stamps, leaving one. With no pairs left the call must change
        // nothing.
        painter->RemoveLastBrushes();
        frames(1);
        EXPECT_EQ(painter->brushSayisi, a.brushSayisi);
        EXPECT_EQ(stamps(), a.stamps);
        EXPECT_EQ(painter->silmeAraligi, a.ranges);
    }
}

TEST_F(PainterFixture, BrushesTakeTheColourAndIgnoreTheMirrorsDecalsTheOtherWayRound) {
    SceneObject& toggles = rt.createObject("Toggles");
    Toggle& on = toggles.addComponent<Toggle>();
    on.setIsOnWithoutNotify(true);
    // Both mirrors are set while the brush is active and must survive the later switch to decals.
    painter->FlipXBrush(on);
    painter->FlipYBrush(on);
    const Color red(1, 0, 0, 1);
    painter->brushColor = red;
    tap(0.3f, 0.3f);
    painter->SetBrushMode(Painter_BrushMode::DECAL);
    EXPECT_EQ(cursor->getComponent<SpriteRenderer>()->sprite, decalSprite);
    tap(0.6f, 0.6f);
    ASSERT_EQ(stamps(), 2);
    auto* brush = stamp(0).getComponent<SpriteRenderer>();
    auto* decal = stamp(1).getComponent<SpriteRenderer>();
    EXPECT_EQ(brush->sprite, brushSprite);
    EXPECT_EQ(brush->color, red);
    EXPECT_FALSE(brush->flipX || brush->flipY);
    EXPECT_EQ(decal->sprite, decalSprite);
    EXPECT_EQ(decal->color, Color::white()) << "decals keep their own colours";
    EXPECT_TRUE(decal->flipX && decal->flipY);
    EXPECT_TRUE(cursor->getComponent<SpriteRenderer>()->flipX) << "the cursor shows the mirror";
}

TEST_F(PainterFixture, TextureCoordinatesMapOntoTheCanvas) {
    struct Case {
        float u, v, size;
        Vector3 expected;
    };
    const Case cases[] = {{0.5f, 0.5f, 0.5f, {0, 0, 0}},
                          {0.02f, 0.02f, 0.5f, {-0.48f, -0.48f, 0}},
                          {0.9f, 0.25f, 0.5f, {0.4f, -0.25f, 0}},
                          {0.5f, 0.5f, 0.25f, {0.25f, 0.25f, 0}}};
    for (const Case& c : cases) {
        // The expected position is the texture coordinate minus the camera's size, with no
        // scaling: 0.9 - 0.5 = 0.4, and with size 0.25 the centre gives 0.5 - 0.25 = 0.25.
        canvasCam->orthographicSize = c.size;
        input().feedPointer(screenOf(c.u, c.v));
        frames(1);
        Vector3 at{0, 0, 0};
        ASSERT_TRUE(painter->HitTestUVPosition(at));
        EXPECT_NEAR(at.x, c.expected.x, 2e-3f);
        EXPECT_NEAR(at.y, c.expected.y, 2e-3f);
        EXPECT_EQ(at.z, 0);
    }
    // Misses leave the position as it was: nothing hit, another object's mesh, a box.
    input().feedPointer({10, 10});
    frames(1);
    Vector3 at{7, 7, 7};
    EXPECT_FALSE(painter->HitTestUVPosition(at));
    input().feedPointer(screenOf(0.5f, 0.5f));
    frames(1);
    // The ray still hits the quad's mesh, but the mesh no longer belongs to the registered car
    // body, so the hit is refused.
    HumanController::carBody_Obj = nullptr;
    EXPECT_FALSE(painter->HitTestUVPosition(at));
    // Restored before the box is added, so the last miss can only come from the box. It stands at
    // depth 3, between the camera and the body at 5, and takes the ray first.
    HumanController::carBody_Obj = body;
    SceneObject& box = rt.createObject("Crate");
    box.transform().setPosition({0, 0, 3});
    box.addComponent<BoxCollider>();
    frames(2);
    EXPECT_FALSE(painter->HitTestUVPosition(at));
    EXPECT_EQ(at, Vector3(7, 7, 7));
}

// --- saving and restoring ------------------------------------------------------------------

struct SaveFixture : PainterFixture {
    // The texture's name is both the stored flag's key and, with ".png" added, the file name. Its
    // 8 x 8 red content differs from the 64 x 64 green canvas in size and colour, so either shows
    // whether it was replaced.
    TexturePtr carTexture = std::make_shared<Texture>(8, 8, TextureFormat::RGBA32, "TestPaint");
    SaveFixture() {
        carTexture->fill(Color(1, 0, 0, 1));
        game::PaintCar::originalTex = carTexture;
        base->setMainTexture(carTexture);
    }
};

TEST_F(SaveFixture, SaveWritesTheFileAndTheFlagAndAFreshStartLoadsIt) {
    tap(0.5f, 0.5f);
    painter->SaveTexture();
    // Two frames, 2/64 s, are enough here: a requested save does not sit out the 0.1 s wait of the
    // bake that starts at 750 steps.
    frames(2);
    EXPECT_EQ(stamps(), 0) << "a save bakes";
    EXPECT_EQ(carTexture->width(), 64) << "the car's texture holds the painted image";
    EXPECT_EQ(carTexture->getPixel(3, 3), kCanvasColour);
    ASSERT_TRUE(files::exists("TestPaint.png"));
    EXPECT_TRUE(StoredPrefs::GetBool("TestPaint"));

    // The next start: the texture is the factory one again until the saved file is loaded.
    auto restored = std::make_shared<Texture>(8, 8, TextureFormat::RGBA32, "TestPaint");
    restored->fill(Color(1, 0, 0, 1));
    SceneObject& later = rt.createObject("Later");
    // The object is inactive while the component is added, so `CarTexture2` is in place before the
    // component wakes. Loading happens inside `setActive(true)`, which is why no frame is run
    // before the checks.
    later.setActive(false);
    later.addComponent<game::GetSavedTextures>().CarTexture2 = restored;
    later.setActive(true);
    EXPECT_EQ(restored->width(), 64);
    EXPECT_EQ(restored->getPixel(3, 3), kCanvasColour);
}

TEST_F(SaveFixture, ABadSavedFileLeavesItsTextureAloneWithOneLogLineAndTheRestStillLoad) {
    auto good = std::make_shared<Texture>(8, 8, TextureFormat::RGB24, "GoodPaint");
    auto image = std::make_shared<Texture>(16, 16, TextureFormat::RGB24, "img");
    image->fill(Color(0, 0, 1, 1));
    // The name comes from the first texture and the pixels from the second, so "GoodPaint.png"
    // holds the blue image while `good` itself is untouched.
    ASSERT_TRUE(TexturePainter::writeSavedFile(*good, *image));
    auto png = encodeToPng(*image);
    ASSERT_TRUE(png);

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes; // empty: no file at all
    };
    const Case cases[] = {
        {"MissingPaint", {}},
        {"TruncatedPaint", std::vector<std::uint8_t>(png->begin(), png->begin() + png->size() / 2)},
        {"NotAPng", {'h', 'e', 'l', 'l', 'o'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag is set in each case, including the one without a file, so the loader has a
        // reason to look for the file and has to cope with what it finds.
        StoredPrefs::SetBool(c.name, true);
        if (!c.bytes.empty()) {
            ASSERT_TRUE(files::writeFileAtomic(std::string(c.name) + ".png", c.bytes));
        }
        auto bad = std::make_shared<Texture>(8, 8, TextureFormat::RGBA32, c.name);
        bad->fill(Color(1, 0, 0, 1));
        // Whitened again each round, so the blue pixel checked below can only come from this
        // round's load.
        good->fill(Color(1, 1, 1, 1));
        LogCapture log;
        SceneObject& o = rt.createObject("SavedTextures");
        o.setActive(false);
        auto& restore = o.addComponent<game::GetSavedTextures>();
        // The bad texture takes an earlier slot than the good one, to show that a failure does not
        // stop the slots after it.
        restore.CarTexture1 = bad;
        restore.CarTexture3 = good;
        o.setActive(true);
        EXPECT_EQ(bad->width(), 8);
        EXPECT_EQ(bad->getPixel(0, 0), Color(1, 0, 0, 1));
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains(c.name));
        EXPECT_EQ(good->getPixel(0, 0), Color(0, 0, 1, 1)) << "the next texture still loads";
        rt.destroy(o);
    }
}

TEST_F(SaveFixture, AFailedWriteLeavesNoFlag) {
    carTexture->setName("../Outside"); // refused: outside the data folder
    painter->SaveTexture();
    frames(2);
    // `HasKey` is stricter than `GetBool`: a key stored as false would fail here too.
    EXPECT_FALSE(StoredPrefs::HasKey("../Outside"));
}

// A save that cannot be written tells the player why on the note and keeps the earlier save
// (its file and its flag) as it was.
TEST_F(SaveFixture, ASaveThatCannotBeWrittenIsANoteAndKeepsTheEarlierSave) {
    using testing_support::WriteFault;
    SceneObject& note = rt.activeScene().create("TextNote");
    note.addComponent<Text>();
    note.addComponent<game::TextNote>();
    painter->SaveTexture();
    frames(2);
    // The first save succeeds and sets the reference; after each failed save the file must match
    // these bytes exactly.
    const auto before = files::readFile("TestPaint.png");
    ASSERT_TRUE(before);
    const struct {
        WriteFault fault;
        const char* note;
    } cases[] = {
        {WriteFault::DiskFull, "The paint could not be saved: the disk is full."},
        {WriteFault::ReadOnlyFolder, "The paint could not be saved: the storage is read-only."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        // The save runs while writes fail, and the callback returns the note's text and visibility
        // as one string. The file and flag are checked after the helper returns.
        const std::string seen = testing_support::runWithFailingWrites(dir.path(), c.fault, [&] {
            tap(0.25f, 0.25f);
            painter->SaveTexture();
            frames(2);
            return game::TextNote::textNote->text + (note.activeSelf() ? " (shown)" : " (hidden)");
        });
        EXPECT_EQ(seen, std::string(c.note) + " (shown)");
        EXPECT_EQ(files::readFile("TestPaint.png"), before);
        EXPECT_TRUE(StoredPrefs::GetBool("TestPaint"));
    }
}

TEST_F(SaveFixture, ReloadBringsBackTheLastSave) {
    painter->SaveTexture();
    frames(2);
    // White overwrites the saved green in memory only, so green afterwards proves that the pixels
    // were read back from the file, and within the call itself, as no frame follows.
    carTexture->fill(Color(1, 1, 1, 1));
    painter->LoadLastSavedTexture();
    EXPECT_EQ(carTexture->getPixel(1, 1), kCanvasColour);
}

} // namespace
