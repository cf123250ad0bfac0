// The paint workshop: what "Azalt", "Arttir" and "Guncelle" store, return and show; the
// brush and decal selection, the mode label, the preview colour and the reset on opening;
// and opening and closing painting on a car body.
#include "game/paint/PaintCar.h"

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/io/StoredPrefs.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/ColourPickerWidget.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/paint/TexturePainter.h"
#include "game/world/TextNote.h"

#include <gtest/gtest.h>

using namespace engine;
using game::PaintCar;

namespace {

struct AllowanceTest : ::testing::Test {
    // Declared before the runtime, so it is destroyed after it; tests start without stored values,
    // as the absent-count test needs.
    StoredPrefs::Scope prefs;
    Runtime rt;
    PaintCar* paint = nullptr;
    Text* label = nullptr;
    Animator* finger = nullptr;

    AllowanceTest() {
        rt.registerScene("Garage", 1, [this](Scene& s) {
            SceneObject& screen = s.create("CarPaint");
            paint = &screen.addComponent<PaintCar>();
            label = &s.create("PaintCount").addComponent<Text>();
            finger = &s.create("FingerClick").addComponent<Animator>();
            // The states need no clip: the tests ask for the state's name alone.
            auto controller = std::make_shared<AnimatorController>("Finger");
            controller->addState("Idle", nullptr);
            controller->addState("FingerClick", nullptr);
            finger->setController(controller);
            paint->PaintCount_Text = label;
            paint->FingerClick_Anim = finger;
            SceneObject& note = s.create("TextNote");
            note.addComponent<Text>();
            note.addComponent<game::TextNote>();
        });
        rt.loadSceneNow("Garage");
        // The first frame lets the components start, so the note can be reached through its static
        // pointer.
        rt.step(1.0f / 60);
    }
};

TEST_F(AllowanceTest, CommandsStoreReturnAndLabelTheCount) {
    struct Case {
        int stored;
        const char* op;
        bool returned;
        int after;
        const char* label;
    };
    // True comes back when the count was changed. "Guncelle" changes nothing and refreshes the
    // label; "azalt" in lower case matches no command and ends the same way, 3 kept and "03"
    // shown. The label has at least two digits, so 9 + 1 goes from a padded form to "10".
    const Case cases[] = {
        {1, "Azalt", true, 0, "00"},       {2, "Azalt", true, 1, "01"},
        {0, "Arttir", true, 1, "01"},      {9, "Arttir", true, 10, "10"},
        {10, "Azalt", true, 9, "09"},      {1, "Guncelle", false, 1, "01"},
        {12, "Guncelle", false, 12, "12"}, {3, "azalt", false, 3, "03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " at " + std::to_string(c.stored));
        StoredPrefs::SetInt(PaintCar::kCountKey, c.stored);
        // A text the method would not write, so a label left alone cannot pass as a refreshed one.
        label->text = "?";
        EXPECT_EQ(paint->BoyamaHakki(c.op), c.returned);
        EXPECT_EQ(StoredPrefs::GetInt(PaintCar::kCountKey), c.after);
        EXPECT_EQ(label->text, c.label);
        EXPECT_NE(finger->currentStateName(), "FingerClick");
    }
}

TEST_F(AllowanceTest, SpendingWithNothingLeftRefusesPointsTheFingerAndStoresNothing) {
    // A count below zero is refused like zero and stays -1; the refusal does not correct it.
    for (int stored : {0, -1}) {
        SCOPED_TRACE(stored);
        StoredPrefs::SetInt(PaintCar::kCountKey, stored);
        // Puts the finger back, or the second row would pass on the state left by the first.
        finger->play("Idle");
        label->text = "untouched";
        EXPECT_FALSE(paint->BoyamaHakki("Azalt"));
        EXPECT_EQ(StoredPrefs::GetInt(PaintCar::kCountKey), stored);
        EXPECT_EQ(finger->currentStateName(), "FingerClick");
        EXPECT_EQ(label->text, "untouched") << "a refusal leaves the label as it was";
        ASSERT_TRUE(game::TextNote::textNote);
        EXPECT_EQ(game::TextNote::textNote->text, PaintCar::kSpentNote);
        EXPECT_TRUE(game::TextNote::textNote->sceneObject().activeSelf());
        EXPECT_FLOAT_EQ(game::TextNote::maxDurationSec, 2.5f);
    }
}

TEST_F(AllowanceTest, AnAbsentCountReadsAsNoneLeft) {
    // Refusing must not create the key either; "Guncelle" then shows the absent count as 00.
    ASSERT_FALSE(StoredPrefs::HasKey(PaintCar::kCountKey));
    EXPECT_FALSE(paint->BoyamaHakki("Azalt"));
    EXPECT_FALSE(StoredPrefs::HasKey(PaintCar::kCountKey));
    paint->BoyamaHakki("Guncelle");
    EXPECT_EQ(label->text, "00");
}

// --- brushes, decals and the screen ----------------------------------------------------

SpritePtr sprite(const std::string& name) {
    // The sprite carries its texture's name, and the tests tell pictures apart by it.
    auto s = Sprite::fromTexture(std::make_shared<Texture>(2, 2, TextureFormat::RGBA32, name));
    return s;
}

// The fixture builds nothing by itself: a test calls build() with its numbers of brushes and
// decals, which also opens the screen.
struct WorkshopTest : ::testing::Test {
    StoredPrefs::Scope prefs;
    Runtime rt;
    PaintCar* paint = nullptr;
    game::TexturePainter* painter = nullptr;
    Image* view = nullptr;
    Text* mode = nullptr;
    ColourPickerWidget* picker = nullptr;
    SceneObject* screen = nullptr;
    SpriteRenderer* brushTemplate = nullptr;
    SpriteRenderer* decalTemplate = nullptr;

    void build(int brushCount, int decalCount) {
        // Counts are captured by value, since the scene builder is kept by the runtime and may run
        // again after build() has returned.
        rt.registerScene("Garage", 1, [=, this](Scene& s) {
            screen = &s.create("CarPaint");
            // Kept inactive while the references are filled in, so the pieces on the screen wake
            // in open(), with brushes, templates and picker in place.
            screen->setActive(false);
            painter = &screen->createChild("TexturePainter").addComponent<game::TexturePainter>();
            SceneObject& cursor = s.create("BrushCursor");
            cursor.addComponent<SpriteRenderer>();
            painter->brushCursor = &cursor;
            painter->cursorPaint = sprite("cursor");
            SceneObject& b = rt.createTemplate("BrushEntity");
            brushTemplate = &b.addComponent<SpriteRenderer>();
            SceneObject& d = rt.createTemplate("DecalEntity");
            decalTemplate = &d.addComponent<SpriteRenderer>();
            painter->brushEntity = &b;
            painter->decalEntity = &d;
            paint = &screen->addComponent<PaintCar>();
            paint->texturePainter = painter;
            for (int i = 0; i < brushCount; ++i)
                paint->brushes.push_back(sprite("brush" + std::to_string(i)));
            for (int i = 0; i < decalCount; ++i)
                paint->decals.push_back(sprite("decal" + std::to_string(i)));
            view = &s.create("ViewBrush").addComponent<Image>();
            paint->viewBrush = view;
            mode = &s.create("BrushModeText").addComponent<Text>();
            paint->BrushMode_Text = mode;
            picker = &s.create("ColourPicker").addComponent<ColourPickerWidget>();
            // A saturated colour, clearly not white, so the preview's two colours cannot be mixed
            // up.
            picker->setHSV(0.6f, 1, 1, 1);
            paint->colorPicker = picker;
            painter->colorPicker = picker;
        });
        rt.loadSceneNow("Garage");
        open();
    }
    // First opening and reopening take the same way: setting the screen active triggers the reset,
    // and a frame lets it show.
    void open() {
        screen->setActive(true);
        rt.step(1.0f / 60);
    }
    std::string shown() const { return view->sprite ? view->sprite->name() : ""; }
};

TEST_F(WorkshopTest, NextAndPreviousWrapThroughThePictures) {
    struct Case {
        int count;
        std::vector<bool> presses; // true: next
        const char* brush;
    };
    // From brush 0 of three, one step back wraps to 2 and three steps on return to 0; a single
    // brush stays itself both ways.
    const Case cases[] = {
        {1, {true}, "brush0"},
        {1, {false}, "brush0"},
        {3, {false}, "brush2"},
        {3, {true, true}, "brush2"},
        {3, {true, true, true}, "brush0"},
    };
    build(3, 2);
    const auto all = paint->brushes;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.count << " brushes, " << c.presses.size() << " presses");
        // The list is cut from a full copy, then the selection goes back to 0, so an index from
        // the row before cannot point past a shorter list.
        paint->brushes.assign(all.begin(), all.begin() + c.count);
        paint->ResetBrushes();
        for (bool next : c.presses)
            paint->ChangeBrush(next);
        EXPECT_EQ(shown(), c.brush);
        EXPECT_EQ(brushTemplate->sprite->name(), c.brush) << "future stamps use it";
    }
}

TEST_F(WorkshopTest, ModeSwitchesMoveTheSelectionAndOpeningResetsIt) {
    // Both modes begin at picture 0. Going to DECAL moves on one, 0 to 1; coming back to PAINT
    // moves the brush back one, which wraps from 0 to 2 of three.
    build(3, 4);
    EXPECT_EQ(mode->text, "PAINT");
    EXPECT_EQ(mode->color, PaintCar::kPaintColor);
    paint->ChangeMode(); // to DECAL: the decal after the selected one
    EXPECT_EQ(game::TexturePainter::mode, game::Painter_BrushMode::DECAL);
    EXPECT_EQ(mode->text, "DECAL");
    EXPECT_EQ(mode->color, PaintCar::kDecalColor);
    EXPECT_EQ(shown(), "decal1");
    // The stamps' template and the cursor change together with the preview, so what is shown is
    // what gets stamped.
    EXPECT_EQ(decalTemplate->sprite->name(), "decal1");
    EXPECT_EQ(painter->cursorDecal->name(), "decal1");
    EXPECT_EQ(painter->brushCursor->getComponent<SpriteRenderer>()->sprite->name(), "decal1");
    paint->ChangeMode(); // back to PAINT: the brush before the selected one
    EXPECT_EQ(shown(), "brush2");
    EXPECT_EQ(brushTemplate->sprite->name(), "brush2");

    screen->setActive(false);
    open(); // opening again: PAINT and the first brush, in the preview and in the stamps
    EXPECT_EQ(shown(), "brush0");
    EXPECT_EQ(brushTemplate->sprite->name(), "brush0");
    EXPECT_EQ(paint->selectDecal, 0);
    EXPECT_EQ(mode->text, "PAINT");
}

TEST_F(WorkshopTest, ThePreviewIsWhiteForDecalsAndThePickerColourForBrushes) {
    build(2, 2);
    EXPECT_EQ(view->color, picker->currentColor()) << "at once on the first frame";
    paint->ChangeMode();
    for (int i = 0; i < 15; ++i) // within 0.25 s
        rt.step(1.0f / 60);
    EXPECT_EQ(view->color, Color::white());
    paint->ChangeMode();
    // The hue changes after the mode switch, so a colour remembered from the first frame would
    // fail.
    picker->setHSV(0.1f, 1, 1, 1);
    for (int i = 0; i < 15; ++i)
        rt.step(1.0f / 60);
    EXPECT_EQ(view->color, picker->currentColor());
}

TEST_F(WorkshopTest, LeavingWithoutSavingRestoresTheCarsLook) {
    build(1, 1);
    auto own = std::make_shared<Texture>(4, 4, TextureFormat::RGBA32, "OwnPaint");
    auto body = std::make_shared<Material>("Standard");
    body->setMainTexture(own);
    paint->paintTex = std::make_shared<RenderTexture>(16, 16, "Canvas");
    painter->baseMaterial = std::make_shared<Material>("Unlit/Texture");
    SceneObject& container = rt.createObject("BrushContainer");
    painter->brushContainer = &container;
    SceneObject& bodyObj = rt.createObject("Body");

    // The textures trade places: the body's own becomes the base that is painted on and is
    // remembered in `originalTex`, while the body shows the canvas.
    paint->EnterPaintingCar(body, &bodyObj);
    EXPECT_TRUE(game::TexturePainter::isPainting);
    EXPECT_EQ(body->mainTexture(), paint->paintTex) << "the body shows the live canvas";
    EXPECT_EQ(painter->baseMaterial->mainTexture(), own) << "painting starts from its look";
    EXPECT_EQ(PaintCar::originalTex, own);
    // By now the body shows the canvas, so remembering its texture again would lose the own one
    // and leave nothing to restore.
    paint->EnterPaintingCar(body, &bodyObj); // already painting: the own texture is kept
    EXPECT_EQ(PaintCar::originalTex, own);

    SceneObject& stamp = container.createChild("Stamp");
    // The painter's list and count are both filled by hand, as no touch is fed here.
    painter->brushList.emplace_back(stamp);
    painter->brushSayisi = 1;
    paint->ExitPaintingCar(body, &bodyObj);
    // Destroyed stamps leave the container when the frame ends, so the count of children is read
    // after it.
    rt.step(1.0f / 60);
    EXPECT_FALSE(game::TexturePainter::isPainting);
    EXPECT_EQ(body->mainTexture(), own);
    EXPECT_EQ(container.children().size(), 0u) << "unsaved stamps are gone";
    EXPECT_EQ(painter->brushSayisi, 0);
}

} // namespace
