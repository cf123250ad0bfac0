// Mirror painting and redo on a small fixture: the camera looks along +z at a car body 5
// units ahead whose long centre plane is x = 0, so the mirror point of a touch is across
// that line. Two bodies: a flat square textured left to right, and one whose right half is
// laid out mirrored in its texture and covers only the top half (a twin there may miss).
#include "game/paint/TexturePainter.h"

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/io/DataFolder.h"
#include "engine/io/StoredPrefs.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Primitives.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "game/world/HumanController.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using game::HumanController;
using game::Painter_BrushMode;
using game::TexturePainter;

namespace {

constexpr float kDt = 1.0f / 64;

/// Left half x -1..0 with u 0..0.5 rising to the right; right half x 0..1, y 0..1 only, with
/// u 1..0.5 rising to the left: the texture shows the right side mirrored.
MeshPtr foldedBody() {
    auto m = std::make_shared<Mesh>("Folded");
    // The first four vertices are the left half, the last four the right. Point (0, 1) is in the
    // list twice because the halves give it different texture places, u 0.5 on the left and u 1 on
    // the right.
    m->positions = {{-1, -1, 0}, {0, -1, 0}, {-1, 1, 0}, {0, 1, 0},
                    {0, 0, 0},   {1, 0, 0},  {0, 1, 0},  {1, 1, 0}};
    // On the right half u falls from 1 at the centre to 0.5 at the outer edge, and v runs 0.5..1
    // over y 0..1, so body point (0.5, 0.5) reads the texture at (0.75, 0.75).
    m->uvs = {{0, 0}, {0.5f, 0}, {0, 1}, {0.5f, 1}, {1, 0.5f}, {0.5f, 0.5f}, {1, 1}, {0.5f, 1}};
    m->normals.assign(8, Vector3{0, 0, -1});
    m->triangles = {0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7};
    m->apply();
    return m;
}

// Members are destroyed in reverse order, so the runtime goes before the stored prefs, and those
// before the folder they live in. Tests compare two counts: `brushSayisi`, the painter's own, and
// live(), the stamps really under the container.
struct MirrorFixture : ::testing::Test {
    testing_support::TempDir dir;
    StoredPrefs::Scope prefs{dir.path()};
    Runtime rt;
    TexturePainter* painter = nullptr;
    SceneObject* flat = nullptr;
    SceneObject* folded = nullptr;
    SceneObject* container = nullptr;
    Button* undo = nullptr;
    Button* redo = nullptr;

    MirrorFixture() {
        Screen::setSize(1280, 720);
        DataFolder::set(dir.path());
        rt.registerScene("Garage", 1, [this](Scene& s) { build(s); });
        // Loading runs build(), which fills the pointers, so the bodies and the painter can be
        // used only after this line.
        rt.loadSceneNow("Garage");
        TexturePainter::isPainting = true;
        use(*flat);
        painter->mirrorPainting = true;
        rt.step(kDt);
    }
    // The data folder and the two flags are static and would carry over into the next test.
    ~MirrorFixture() override {
        DataFolder::clear();
        TexturePainter::isPainting = false;
        TexturePainter::isDoAction = false;
    }

    SceneObject& body(Scene& s, const char* name, MeshPtr mesh) {
        SceneObject& b = s.create(name);
        b.transform().setPosition({0, 0, 5});
        b.addComponent<MeshCollider>().sharedMesh = std::move(mesh);
        return b;
    }
    // One body is active at a time, since both stand at the same place and a touch could otherwise
    // hit either. The frame lets the switch take effect before a touch arrives.
    void use(SceneObject& b) {
        for (SceneObject* o : {flat, folded})
            o->setActive(o == &b);
        HumanController::carBody_Obj = &b;
        rt.step(kDt);
    }

    void build(Scene& s) {
        SceneObject& cam = s.create("Scene Camera");
        cam.addComponent<Camera>();
        flat = &body(s, "Flat", primitives::quad({2, 2}));
        folded = &body(s, "Folded", foldedBody());
        SceneObject& canvasRoot = s.create("PaintCanvas");
        // Far below the scene, so the body's camera does not see the stamps and the canvas camera
        // does not see the body.
        canvasRoot.transform().setPosition({0, -100, 0});
        container = &canvasRoot.createChild("BrushContainer");
        SceneObject& cc = canvasRoot.createChild("CanvasCamera");
        Camera& canvasCam = cc.addComponent<Camera>();
        canvasCam.orthographic = true;
        // Half the height: with a square target the canvas spans 1 x 1 unit around its centre, so
        // a stamp for texture point (u, v) lies at local (u - 0.5, v - 0.5).
        canvasCam.orthographicSize = 0.5f;
        canvasCam.targetTexture = std::make_shared<RenderTexture>(32, 32, "Canvas");
        for (const char* path :
             {TexturePainter::kBrushEntityPath, TexturePainter::kDecalEntityPath}) {
            SceneObject& t = rt.createTemplate(path);
            t.addComponent<SpriteRenderer>();
            rt.resources().addTemplate(path, t);
        }
        painter = &s.create("TexturePainter").addComponent<TexturePainter>();
        painter->brushCursor = &canvasRoot.createChild("BrushCursor");
        painter->brushCursor->addComponent<SpriteRenderer>();
        painter->brushContainer = container;
        painter->sceneCamera = cam.getComponent<Camera>();
        painter->canvasCam = &canvasCam;
        painter->canvasTexture = canvasCam.targetTexture;
        painter->baseMaterial = std::make_shared<Material>("Unlit/Texture");
        // Counted in frames, so that the single frame between press and release of tap() stays
        // well within it.
        painter->maxOneClickTime = 4 * kDt;
        painter->brushEntity = rt.resources().loadTemplate(TexturePainter::kBrushEntityPath);
        painter->decalEntity = rt.resources().loadTemplate(TexturePainter::kDecalEntityPath);
        undo = &s.create("Undo").addComponent<Button>();
        redo = &s.create("Redo").addComponent<Button>();
        painter->undoButton = undo;
        painter->redoButton = redo;
    }

    Input& input() { return rt.service<Input>(); }
    /// The screen point of body point (x, y).
    Vector2 screenAt(float x, float y) {
        Vector3 p = painter->sceneCamera->worldToScreenPoint({x, y, 5});
        return {p.x, p.y};
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.step(kDt);
    }
    void touch(TouchPhase phase, Vector2 at) {
        input().feedTouch(0, phase, at);
        frames(1);
    }
    void tap(float x, float y) {
        touch(TouchPhase::Began, screenAt(x, y));
        touch(TouchPhase::Ended, screenAt(x, y));
        frames(1);
    }
    /// A stroke from (x, y) to the right, one step a frame.
    void stroke(float x, float y, int steps) {
        // Steps of 0.02 keep a stroke short: eight from x -0.8 end at -0.64, still left of the
        // centre line, so stamps and twins do not mix.
        touch(TouchPhase::Began, screenAt(x, y));
        for (int i = 1; i <= steps; ++i)
            touch(TouchPhase::Moved, screenAt(x + 0.02f * i, y));
        touch(TouchPhase::Ended, screenAt(x + 0.02f * steps, y));
        frames(1);
    }
    // With mirroring on and no twin left out, even places hold the stamps and the odd place after
    // each holds its twin.
    SceneObject& stamp(int i) { return *painter->brushList[static_cast<std::size_t>(i)].get(); }
    SpriteRenderer& sprite(int i) { return *stamp(i).getComponent<SpriteRenderer>(); }
    // Read from the direction of the stamp's right axis, so a flip of the sprite, which leaves the
    // transform alone, does not change it.
    float turn(int i) { // degrees, -180..180
        const Vector3 r = stamp(i).transform().right();
        return std::atan2(r.y, r.x) * 57.29578f;
    }
    // Stamps taken away may still be counted until the frame ends, so tests step once before they
    // expect fewer.
    int live() const { return static_cast<int>(container->children().size()); }
};

// The remainder folds the difference into -180..180, so 179 and -179 are 2 apart and not 358.
float angleApart(float a, float b) {
    return std::fabs(std::remainder(a - b, 360.0f));
}

TEST_F(MirrorFixture, TheTwinLandsAcrossTheCarTurnedAndFlippedAsTheTextureThereAsks) {
    struct Case {
        const char* what;
        SceneObject* MirrorFixture::*body;
        float x, y;
        float twinU, twinV; // where the twin lands in the texture
        float twinTurn;     // its rotation for a stamp turned 30 degrees
        bool flipped;
    };
    // Flat: (-0.5, 0.2) mirrors to (0.5, 0.2), and the 2 x 2 square maps that to u = 1.5 / 2 =
    // 0.75, v = 1.2 / 2 = 0.6. Mirroring a 30 degree direction left to right gives 180 - 30 = 150,
    // and the flip makes the mirrored picture that turning alone cannot. Folded: the texture there
    // is mirrored already, so the twin keeps the 30 degrees and needs no flip.
    const Case cases[] = {
        {"both sides laid out left to right", &MirrorFixture::flat, -0.5f, 0.2f, 0.75f, 0.6f, 150,
         true},
        {"the other side laid out mirrored", &MirrorFixture::folded, -0.5f, 0.5f, 0.75f, 0.75f, 30,
         false},
    };
    painter->brushRotation = 30;
    painter->SetBrushMode(Painter_BrushMode::DECAL);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        painter->AllRemoveBrushes();
        use(*(this->*c.body));
        tap(c.x, c.y);
        ASSERT_EQ(painter->brushSayisi, 2);
        const Vector3 at = stamp(1).transform().localPosition();
        EXPECT_NEAR(at.x, c.twinU - 0.5f, 2e-3f);
        EXPECT_NEAR(at.y, c.twinV - 0.5f, 2e-3f);
        EXPECT_LT(angleApart(turn(0), 30), 0.1f) << "the stamp itself keeps the slider";
        EXPECT_LT(angleApart(turn(1), c.twinTurn), 0.1f) << turn(1);
        EXPECT_EQ(sprite(1).flipY, c.flipped);
        EXPECT_FALSE(sprite(0).flipY);
    }
    // The mode is static, so it is put back for the tests after this one.
    painter->SetBrushMode(Painter_BrushMode::PAINT);
}

TEST_F(MirrorFixture, ATwinThatMissesTheBodyOrSitsOnTheCentreLineIsLeftOut) {
    use(*folded);
    tap(-0.5f, -0.5f); // mirrored into the empty bottom right
    // The count runs on through the test, also across the change of body: 1 for the missed twin, 2
    // for the centre line, 3 with mirroring off.
    EXPECT_EQ(painter->brushSayisi, 1);
    use(*flat);
    tap(0, 0.3f); // on the centre plane: the twin would be the stamp itself
    EXPECT_EQ(painter->brushSayisi, 2);
    painter->mirrorPainting = false;
    tap(-0.5f, 0.3f);
    EXPECT_EQ(painter->brushSayisi, 3) << "mirror off: one stamp";
    EXPECT_EQ(live(), 3);
}

TEST_F(MirrorFixture, AMirroredStrokeTurnsEachSideAlongItselfAndOneUndoTakesBothBack) {
    painter->brushRotation = 30;
    stroke(-0.8f, 0.2f, 8);
    ASSERT_GE(painter->brushSayisi, 8);
    ASSERT_EQ(painter->brushSayisi % 2, 0) << "every stamp has its twin";
    // The first pair is passed over: at the press the stroke has no direction yet to turn along.
    // The slider's 30 degrees must not show in the later ones.
    for (int i = 2; i < painter->brushSayisi; i += 2) {
        SCOPED_TRACE(i);
        EXPECT_EQ(stamp(i + 1).name(), TexturePainter::kMirrorStampName);
        // The stroke runs to the right: each stamp faces back along it, its twin the other way.
        EXPECT_LT(angleApart(turn(i), 180), 1.0f) << turn(i);
        EXPECT_LT(angleApart(turn(i + 1), 0), 1.0f) << turn(i + 1);
    }
    tap(0.5f, -0.5f);
    const int both = painter->brushSayisi;
    // The tap came last and goes first; the second call then takes the whole stroke, however many
    // stamps it laid.
    painter->RemoveLastBrushes();
    EXPECT_EQ(painter->brushSayisi, both - 2) << "the tap and its twin";
    painter->RemoveLastBrushes();
    frames(1);
    EXPECT_EQ(painter->brushSayisi, 0);
    EXPECT_EQ(live(), 0);
}

TEST_F(MirrorFixture, RedoPutsTheUndoneStampsBackInOrderAsTheyWere) {
    painter->brushColor = Color(1, 0, 0, 1);
    stroke(-0.8f, 0.2f, 4);
    painter->brushColor = Color(0, 0, 1, 1);
    tap(-0.3f, -0.6f);
    const std::vector<int> ranges = painter->silmeAraligi;
    struct Seen {
        std::string name;
        Color color;
        bool flipY;
        Vector3 at;
        float turn;
        int order;
    };
    // Copies by value, since an undone stamp leaves the list and its object may be used again for
    // another one.
    auto look = [&] {
        std::vector<Seen> seen;
        for (int i = 0; i < painter->brushSayisi; ++i)
            seen.push_back({stamp(i).name(), sprite(i).color, sprite(i).flipY,
                            stamp(i).transform().localPosition(), turn(i), sprite(i).sortingOrder});
        return seen;
    };
    const auto before = look();
    frames(1);
    EXPECT_TRUE(undo->interactable);
    EXPECT_FALSE(redo->interactable);

    // Undo and redo work as stacks: the tap is undone first, so it comes back last.
    painter->RemoveLastBrushes();
    painter->RemoveLastBrushes();
    frames(1);
    EXPECT_EQ(live(), 0);
    EXPECT_FALSE(undo->interactable);
    EXPECT_TRUE(redo->interactable);
    painter->RedoLastBrushes(); // the stroke first, then the tap
    painter->RedoLastBrushes();
    painter->RedoLastBrushes(); // nothing more to put back
    frames(1);
    EXPECT_FALSE(redo->interactable);
    EXPECT_EQ(painter->silmeAraligi, ranges);
    const auto after = look();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after[i].name, before[i].name);
        EXPECT_EQ(after[i].color, before[i].color);
        EXPECT_EQ(after[i].flipY, before[i].flipY);
        EXPECT_EQ(after[i].at, before[i].at);
        EXPECT_LT(angleApart(after[i].turn, before[i].turn), 1e-3f);
        EXPECT_EQ(after[i].order, before[i].order);
    }
    EXPECT_EQ(live(), static_cast<int>(before.size()));
}

TEST_F(MirrorFixture, WhatCanBeRedoneIsForgottenByANewStampAndByABake) {
    struct Case {
        const char* what;
        std::function<void()> then;
        bool undoAfter;
    };
    const Case cases[] = {
        {"a new stamp", [&] { tap(-0.2f, 0.2f); }, true},
        {"a bake", [&] { painter->LoadTexture(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        painter->AllRemoveBrushes();
        // Two taps and one undo leave something on both sides, so each row shows what it does to
        // undo as well as to redo: the new stamp keeps undo open, the bake closes both.
        tap(-0.5f, 0.5f);
        tap(-0.5f, -0.5f);
        painter->RemoveLastBrushes();
        ASSERT_TRUE(painter->canRedo());
        c.then();
        frames(2); // destroyed stamps are gone at the end of a frame; the buttons see it next
        EXPECT_FALSE(painter->canRedo());
        EXPECT_FALSE(redo->interactable);
        EXPECT_EQ(painter->canUndo(), c.undoAfter);
        EXPECT_EQ(undo->interactable, c.undoAfter) << "baked paint cannot be taken back";
        frames(20); // the bake's cursor delay
    }
}

TEST_F(MirrorFixture, AStampFromThePoolLooksLikeANewOne) {
    // Decals turned, grown, mirrored by the toggles, with flipped twins, then taken back.
    SpriteRenderer& decal = *painter->decalEntity->getComponent<SpriteRenderer>();
    decal.sprite =
        Sprite::fromTexture(std::make_shared<Texture>(4, 4, TextureFormat::RGBA32, "Decal"));
    decal.flipX = decal.flipY = true;
    painter->SetBrushMode(Painter_BrushMode::DECAL);
    painter->brushRotation = 40;
    painter->brushSize = 2;
    tap(-0.5f, 0.5f);
    tap(-0.5f, -0.5f);
    ASSERT_EQ(painter->brushSayisi, 4);
    painter->RemoveLastBrushes();
    painter->RemoveLastBrushes();
    frames(1);
    // Two taps with twins make four stamps, and undoing them moves them out of the container into
    // the waiting list instead of destroying them.
    ASSERT_EQ(painter->stampsWaiting(), 4u);
    ASSERT_EQ(live(), 0);

    // Brushes now, one a tap: each takes a waiting stamp and must show none of its past.
    painter->SetBrushMode(Painter_BrushMode::PAINT);
    // Without twins a tap takes one stamp, so four taps use up the four waiting ones.
    painter->mirrorPainting = false;
    painter->brushRotation = 0;
    painter->brushSize = 1;
    painter->brushColor = Color(0, 1, 0, 1);
    for (int i = 0; i < 4; ++i)
        tap(-0.6f + 0.1f * static_cast<float>(i), 0.3f);
    EXPECT_EQ(painter->stampsWaiting(), 0u) << "every new stamp came from the pool";
    ASSERT_EQ(live(), 4);
    const SceneObject& brush = *painter->brushEntity;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(stamp(i).name(), brush.name());
        EXPECT_TRUE(stamp(i).activeInHierarchy());
        EXPECT_EQ(container->children()[static_cast<std::size_t>(i)].get(), &stamp(i))
            << "stamps lie on the canvas in the order they were made";
        EXPECT_EQ(sprite(i).sprite, brush.getComponent<SpriteRenderer>()->sprite);
        EXPECT_EQ(sprite(i).color, painter->brushColor);
        EXPECT_FALSE(sprite(i).flipX);
        EXPECT_FALSE(sprite(i).flipY);
        EXPECT_EQ(sprite(i).sortingOrder, i);
        EXPECT_EQ(stamp(i).transform().localScale(), Vector3(1, 1, 1));
        EXPECT_LT(angleApart(turn(i), 0), 1e-3f);
    }
}

} // namespace
