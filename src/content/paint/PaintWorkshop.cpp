/*
 * Puts together the garage's painting set: an orbit camera, a canvas far below the hall with its
 * own camera, the screen of controls, and the painter and PaintCar components those controls
 * drive. buildPaintWorkshop makes the parts first and then hands their pointers to the two
 * components, so a click or slider move travels through a listener into PaintCar or
 * TexturePainter. Both components share one render texture and one colour picker. Three layers of
 * their own keep the canvas objects out of the garage camera's and the orbit camera's view. The
 * screen and the orbit camera are left inactive, ready to be shown.
 */
#include "content/paint/PaintWorkshop.h"
#include "content/SceneKit.h"

#include "content/cars/CarModel.h"
#include "content/frame/GarageMenu.h"
#include "content/paint/PaintAllowanceLabels.h"
#include "content/paint/PaintPictures.h"
#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UiFactory.h"

#include "game/frame/Menu.h"
#include "game/paint/GetSavedTextures.h"
#include "game/paint/ModelViewControls.h"
#include "game/paint/PaintCar.h"
#include "game/paint/TexturePainter.h"
#include <cmath>

namespace content {

using namespace engine;
using game::PaintCar;
using game::TexturePainter;

namespace {

const Color kPanel = Color::rgba8(16, 18, 26, 215);
const Color kDark = Color::rgba8(40, 44, 56, 235);
const Color kAccent = Color::rgba8(255, 196, 40, 235);
/// Far below the hall floor, out of every garage camera's way.
const Vector3 kCanvasPlace{0, -200, 0};
/// New stamps until they are drawn into the image, and the cursor, which no camera draws.
constexpr int kPaintFreshLayer = kPaintCanvasLayer + 1;
// With the canvas on layer 8 the fresh stamps are on 9 and the cursor on 10, so the mask below is
// 256 + 512 + 1024 = 1792. Changing kPaintCanvasLayer moves the three together and needs three
// free layers in a row.
constexpr int kPaintCursorLayer = kPaintCanvasLayer + 2;
/// Every layer of the canvas: no garage camera draws them.
constexpr int kPaintLayers =
    (1 << kPaintCanvasLayer) | (1 << kPaintFreshLayer) | (1 << kPaintCursorLayer);

void onLayer(SceneObject& o) {
    o.setLayer(kPaintCanvasLayer);
}

/// The stamp templates, made once per run: the painter clones them for every stamp.
SceneObject& stampTemplate(Runtime& rt, const char* path, const char* name) {
    // A hit means an earlier build in this run already registered the template, and `name` is then
    // not used. Without this lookup a second build would register another object at the same path.
    if (SceneObject* t = rt.resources().loadTemplate(path))
        return *t;
    SceneObject& t = rt.createTemplate(name);
    // The template carries the fresh layer, not the canvas layer: the canvas camera's mask, as
    // buildCanvas sets it, leaves that layer out.
    t.setLayer(kPaintFreshLayer);
    t.addComponent<SpriteRenderer>();
    rt.resources().addTemplate(path, t);
    return t;
}

// What buildCanvas hands over for wiring. The raw pointers are borrowed from the scene that
// created the objects; the material and the image are shared, so their users can keep them.
struct CanvasRig {
    Camera* camera = nullptr;
    SceneObject* container = nullptr;
    SceneObject* cursor = nullptr;
    MaterialPtr baseMaterial;
    RenderTexturePtr image;
};

/// The canvas: a base square of side 1 (the whole texture), the stamp container at its
/// centre and an orthographic camera of half height 0.5 looking straight at it.
CanvasRig buildCanvas(Scene& s, SpritePtr cursorSprite) {
    CanvasRig rig;
    SceneObject& root = s.create("PaintCanvas");
    onLayer(root);
    root.transform().setPosition(kCanvasPlace);

    // Square, so the camera's view is as wide as it is high and the base square fills it edge to
    // edge. One canvas unit is 1024 pixels: a stamp 0.05 wide covers about 51 of them.
    rig.image =
        std::make_shared<RenderTexture>(kPaintCanvasPixels, kPaintCanvasPixels, "PaintCanvas");
    SceneObject& camObj = root.createChild("CanvasCamera");
    camObj.transform().setLocalPosition({0, 0, -1});
    Camera& cam = camObj.addComponent<Camera>();
    cam.orthographic = true;
    cam.orthographicSize = 0.5f;
    // Counted from the camera at z = -1, the clip range covers z from -0.9 to 4, so the stamps'
    // container at 0 and the base at 0.01 are both inside it.
    cam.nearClipPlane = 0.1f;
    cam.farClipPlane = 5;
    cam.depth = -10;
    cam.cullingMask = 1 << kPaintCanvasLayer;
    cam.backgroundColor = Color::white();
    cam.targetTexture = rig.image;
    cam.setEnabled(false); // the painter draws the image itself, only what changed
    rig.camera = &cam;

    rig.baseMaterial = std::make_shared<Material>("Unlit/Texture", Color::white(), "PaintBase");
    SceneObject& base = root.createChild("BaseSquare");
    onLayer(base);
    // Slightly farther from the camera than the container at z = 0, so the base lies behind the
    // stamps and not at the same depth.
    base.transform().setLocalPosition({0, 0, 0.01f});
    base.addComponent<MeshRenderer>(primitives::quad({1, 1}), rig.baseMaterial);

    SceneObject& container = root.createChild("BrushContainer");
    onLayer(container);
    rig.container = &container;

    // The cursor is on a layer no camera draws: drawn into the image it would end up in the
    // paint, since the image is only ever drawn over.
    SceneObject& cursor = root.createChild("BrushCursor");
    cursor.setLayer(kPaintCursorLayer);
    auto& sr = cursor.addComponent<SpriteRenderer>();
    sr.sprite = std::move(cursorSprite);
    sr.sortingOrder = 1 << 24; // over every stamp
    cursor.setActive(false);
    rig.cursor = &cursor;
    return rig;
}

/// The orbit camera round the car: a pivot that turns, and its camera as a child, so the
/// camera always faces the pivot.
SceneObject& buildOrbitCamera(Scene& s, Color background) {
    SceneObject& pivot = s.create("CarCameraPivot");
    SceneObject& camObj = pivot.createChild("CarCamera");
    camObj.setTag("MainCamera");
    // A starting place within the distance limits below; the controls have their own desired
    // distance of 5.6.
    camObj.transform().setLocalPosition({0, 0, -6});
    Camera& cam = camObj.addComponent<Camera>();
    cam.fieldOfView = 50;
    cam.backgroundColor = background;
    cam.cullingMask = ~kPaintLayers;
    auto& orbit = pivot.addComponent<game::ModelViewControls>();
    orbit.minDistance = 3.8f;
    orbit.maxDistance = 8.0f;
    orbit.desiredDistance = 5.6f;
    orbit.yDeg = 22;
    orbit.xDeg = 60;
    orbit.sensitivity = 3.0f; // a swipe across the screen: half a turn
    orbit.zoomSensitivity = 0.5f;
    orbit.targetObject = &pivot;
    orbit.camObject = &camObj;
    // Switching off the pivot switches off the camera under it too, so this camera draws nothing
    // until the pivot is activated.
    pivot.setActive(false);
    return pivot;
}

Button& paintButton(SceneObject& parent, const std::string& name, const std::string& text,
                    const ui::Place& place, Color color = kDark) {
    return content::colouredButton(parent, name, text, place, color, 22);
}

// `y` counts from the top edge of the parent and is negative downwards, because the anchor is the
// top centre.
Text& caption(SceneObject& parent, const std::string& name, const std::string& text, float y) {
    Text& t = ui::label(parent, name, text,
                        {.anchor = {0.5f, 1}, .position = {0, y}, .size = {220, 22}}, 17);
    t.color = Color::rgba8(210, 214, 224);
    return t;
}

// The listener holds a Ref and looks the target up at the moment of the click, so a button that
// outlives its target does nothing instead of using a dangling pointer. `fn` is copied into the
// listener, so it must not capture references to locals of the builder.
template <class T, class Fn> void bind(Button& b, Ref<T> target, Fn fn) {
    b.addListener([target, fn](Button&) {
        if (T* t = target.get())
            fn(*t);
    });
}

/// The paint controls, all inside the left fifth of the screen where a drag never turns
/// the orbit camera.
void buildControls(SceneObject& screen, PaintCar& paint, TexturePainter& painter,
                   Ref<game::Menu> menu) {
    Ref<PaintCar> paintRef(paint);
    Ref<TexturePainter> painterRef(painter);
    // Anchored at the middle of the left edge: 244 wide and centred at x = 124, the column spans 2
    // to 246.
    SceneObject& column = ui::panel(
        screen, "Controls", {.anchor = {0, 0.5f}, .position = {124, 0}, .size = {244, 720}});
    // The background takes the presses that fall between the controls, so they do not reach what
    // lies behind the column.
    ui::image(column, "Background", {.stretch = true}, kPanel).raycastTarget = true;
    auto top = [](float y, float x = 0, Vector2 size = {220, 40}) {
        return ui::Place{.anchor = {0.5f, 1}, .position = {x, y}, .size = size};
    };

    onMenuClick(&paintButton(column, "PaintBack", "< BACK", top(-28, 0, {220, 40})).sceneObject(),
                menu, [](game::Menu& m) { m.PaintBack(); });

    Button& modeButton =
        paintButton(column, "BrushMode", "", top(-76, 0, {220, 40}), Color::white());
    if (Transform* t = modeButton.transform().find("Text"))
        t->sceneObject().setName("BrushModeText");
    // This fetch goes by component type, so the new name given above does not affect it. If no
    // text is found, PaintCar gets a null BrushMode_Text.
    Text* modeText = modeButton.sceneObject().getComponentInChildren<Text>();
    if (modeText) {
        modeText->fontSize = 26;
        modeText->fontStyle = FontStyle::Bold;
    }
    bind(modeButton, paintRef, [](PaintCar& p) { p.ChangeMode(); });

    // Both arrows call the same method; the flag gives the direction, false for "<" and true for
    // ">".
    bind(paintButton(column, "PrevBrush", "<", top(-136, -82, {52, 64})), paintRef,
         [](PaintCar& p) { p.ChangeBrush(false); });
    Image& view = ui::image(column, "ViewBrush", top(-136, 0, {64, 64}));
    view.preserveAspect = true;
    bind(paintButton(column, "NextBrush", ">", top(-136, 82, {52, 64})), paintRef,
         [](PaintCar& p) { p.ChangeBrush(true); });

    caption(column, "ColourCaption", "COLOUR", -176);
    // Positions are centres: 150 high at -268, the picker runs from -193 to -343 and so clears the
    // 22 high captions at -176 and -360. A change of height means moving what comes below.
    ColourPickerWidget& picker = ui::colourPicker(column, "ColourPicker", top(-268, 0, {200, 150}));
    picker.setHSV(0.0f, 0.85f, 0.9f, 1.0f);

    caption(column, "SizeCaption", "SIZE", -360);
    Slider& size = ui::slider(column, "BrushSize", top(-388, 0, {200, 26}), 0.3f, 4.0f, 1.0f);
    // The listener is added after the slider got its starting value 1, so that value does not
    // reach the painter through here. The painter is passed the slider itself, not a number.
    size.onValueChanged.push_back([painterRef](Slider& s) {
        if (TexturePainter* p = painterRef.get())
            p->SetBrushSize(s);
    });
    caption(column, "RotationCaption", "ROTATION", -414);
    Slider& rotation = ui::slider(column, "BrushRotation", top(-442, 0, {200, 26}), -2.0f, 2.0f, 0);
    rotation.onValueChanged.push_back([painterRef](Slider& s) {
        if (TexturePainter* p = painterRef.get())
            p->SetBrushRotation(s);
    });

    Toggle& flipX = ui::toggle(column, "FlipX", "FLIP X", top(-480, -55, {105, 30}), false);
    flipX.onValueChanged.push_back([painterRef](Toggle& t) {
        if (TexturePainter* p = painterRef.get())
            p->FlipXBrush(t);
    });
    Toggle& flipY = ui::toggle(column, "FlipY", "FLIP Y", top(-480, 55, {105, 30}), false);
    flipY.onValueChanged.push_back([painterRef](Toggle& t) {
        if (TexturePainter* p = painterRef.get())
            p->FlipYBrush(t);
    });
    Toggle& mirror = ui::toggle(column, "Mirror", "MIRROR", top(-520, 0, {210, 30}), false);
    mirror.onValueChanged.push_back([painterRef](Toggle& t) {
        if (TexturePainter* p = painterRef.get())
            p->SetMirror(t);
    });
    // A toggle without a "Label" child, or whose label has no Text, keeps its default look.
    for (Toggle* t : {&flipX, &flipY, &mirror})
        if (Transform* l = t->transform().find("Label"))
            if (auto* text = l->sceneObject().getComponent<Text>()) {
                text->color = Color::white();
                text->fontSize = 14;
            }

    Button& undo = paintButton(column, "Undo", "UNDO", top(-566, -57, {106, 40}));
    bind(undo, painterRef, [](TexturePainter& p) { p.RemoveLastBrushes(); });
    Button& redo = paintButton(column, "Redo", "REDO", top(-566, 57, {106, 40}));
    bind(redo, painterRef, [](TexturePainter& p) { p.RedoLastBrushes(); });
    // The link runs both ways: the buttons call the painter, and the painter holds the buttons.
    painter.undoButton = &undo;
    painter.redoButton = &redo;
    bind(paintButton(column, "LoadLast", "RELOAD", top(-614, 0, {220, 38})), painterRef,
         [](TexturePainter& p) { p.LoadLastSavedTexture(); });
    Button& save = paintButton(column, "Save", "SAVE", top(-664, 0, {220, 50}), kAccent);
    bind(save, painterRef, [](TexturePainter& p) { p.SaveTexture(); });
    // A separate listener on the same button: it does not depend on the painter reference still
    // resolving.
    save.addListener(askInterstitial);
    showSavedOnSave(save, painter);

    paint.viewBrush = &view;
    paint.colorPicker = &picker;
    paint.BrushMode_Text = modeText;
    // The same picker went to PaintCar above, so the two work from one colour.
    painter.colorPicker = &picker;
}

/// The pointing finger's look: hidden while its animator rests; while the "FingerClick" state
/// plays it pokes towards the rewarded-video button three times, then rests again.
class FingerPoke : public Component {
    VQ_COMPONENT(FingerPoke)
public:
    // onUpdate makes 1.2 pokes a second, so 2.5 seconds hold exactly three and the hand is back at
    // rest when the time runs out. Change this together with the factor 1.2 there.
    static constexpr float kSeconds = 2.5f;
    // Set by addFinger; while either reference is empty, onUpdate does nothing.
    Ref<Animator> animator;
    Ref<Image> hand;
    Vector2 rest;
    float time = 0;

    void onUpdate() override {
        Animator* a = animator.get();
        Image* t = hand.get();
        if (!a || !t)
            return;
        // The state name is the switch: playing "FingerClick" on the animator starts the poking,
        // and any other state sets the clock back to 0.
        const bool poking = a->currentStateName() == "FingerClick";
        time = poking ? time + runtime().time().deltaTime() : 0;
        if (poking && time > kSeconds) {
            // Setting `time` to 0 also hides the hand and puts it at rest within this same frame,
            // since the lines below test `time` while `poking` is still true.
            a->play("Idle");
            time = 0;
        }
        const float alpha = poking && time > 0 ? 1.0f : 0.0f;
        if (t->color.a != alpha)
            t->color.a = alpha;
        if (auto* rect = t->sceneObject().getComponent<RectTransform>()) {
            // The absolute value sends the hand out to the right and back, never left of its rest:
            // at about 0.417 s the sine is 1 and the offset is the full 14.
            const float poke = poking ? 14.0f * std::fabs(std::sin(time * 3.14159265f * 1.2f)) : 0;
            rect->anchoredPosition = {rest.x + poke, rest.y};
        }
    }
};

/// The finger that draws the eye to the rewarded-video button.
Animator& addFinger(SceneObject& canvas) {
    const Vector2 rest{-195, -50};
    // Created with alpha 0, so the hand is not seen before FingerPoke's first update.
    Image& finger =
        ui::image(canvas, "FingerClick", {.anchor = {1, 1}, .position = rest, .size = {64, 64}},
                  Color(1, 1, 1, 0));
    finger.sprite = pointerSprite(Runtime::current().resources());
    finger.raycastTarget = false;
    auto controller = std::make_shared<AnimatorController>("FingerClick");
    // Neither state has a clip. They serve as names that FingerPoke compares and plays, so these
    // strings must match the ones there.
    controller->addState("Idle", nullptr);
    controller->addState("FingerClick", nullptr);
    controller->setDefaultState("Idle");
    Animator& anim = finger.sceneObject().addComponent<Animator>();
    anim.setController(controller);
    auto& poke = finger.sceneObject().addComponent<FingerPoke>();
    poke.animator = &anim;
    poke.hand = &finger;
    poke.rest = rest;
    return anim;
}

void addSavedTextures(Scene& s) {
    Resources& res = s.runtime().resources();
    auto& restore = s.create("SavedTextures").addComponent<game::GetSavedTextures>();
    // The slots are numbered while the paths come from the car model, so this order is what ties
    // slot 1 to the Roadster, 2 to the Pickup and 3 to the Rally.
    restore.CarTexture1 = res.load<Texture>(paintAssetPath(CarModel::Roadster));
    restore.CarTexture2 = res.load<Texture>(paintAssetPath(CarModel::Pickup));
    restore.CarTexture3 = res.load<Texture>(paintAssetPath(CarModel::Rally));
}

} // namespace

// The cameras and the canvas come before the screen because the painter's fields point at them,
// and the controls come after both components because they bind to them. The result holds borrowed
// pointers to objects that live in the scene.
PaintWorkshop buildPaintWorkshop(Scene& s, SceneObject& canvas, Ref<game::Menu> menu,
                                 SceneObject& mainCamera) {
    Runtime& rt = s.runtime();
    Resources& res = rt.resources();
    addSavedTextures(s);

    Camera* garageCam = mainCamera.getComponent<Camera>();
    // The paint layers are taken out of the existing mask, so the garage camera's other layers
    // stay as they were. Without a Camera on `mainCamera` this is skipped and the orbit camera
    // gets a grey background.
    if (garageCam)
        garageCam->cullingMask &= ~kPaintLayers;
    SceneObject& pivot =
        buildOrbitCamera(s, garageCam ? garageCam->backgroundColor : Color::rgba8(60, 64, 72));
    auto brushes = paintBrushes(res);
    auto decals = paintDecals(res);
    SpritePtr cursorSprite = brushCursorSprite(res);
    CanvasRig rig = buildCanvas(s, cursorSprite);

    Text& count = addPaintCounter(canvas);

    SceneObject& screen = ui::panel(canvas, "CarPaint", {.stretch = true});
    SceneObject& painterObj = screen.createChild("TexturePainter");
    auto& painter = painterObj.addComponent<TexturePainter>();
    painter.brushCursor = rig.cursor;
    painter.brushContainer = rig.container;
    if (Transform* c = pivot.transform().find("CarCamera"))
        painter.sceneCamera = c->sceneObject().getComponent<Camera>();
    painter.canvasCam = rig.camera;
    painter.cursorPaint = cursorSprite;
    // The decal cursor starts as the first decal's picture; front() needs at least one decal in
    // the list.
    painter.cursorDecal = decals.front();
    painter.canvasTexture = rig.image;
    painter.baseMaterial = rig.baseMaterial;
    painter.maxOneClickTime = 0.06f;
    painter.canvasLayer = kPaintCanvasLayer;
    painter.freshStampLayer = kPaintFreshLayer;
    painter.brushEntity = &stampTemplate(rt, TexturePainter::kBrushEntityPath, "BrushEntity");
    painter.decalEntity = &stampTemplate(rt, TexturePainter::kDecalEntityPath, "DecalEntity");

    auto& paint = screen.addComponent<PaintCar>();
    // The image the canvas camera draws into and the painter holds: one texture, so paint shows up
    // for PaintCar without copying.
    paint.paintTex = rig.image;
    paint.texturePainter = &painter;
    paint.brushes = brushes;
    paint.decals = decals;
    paint.CarCameraPivot = &pivot;
    paint.MainCamera = &mainCamera;
    paint.PaintCount_Text = &count;
    // The finger hangs on the canvas and not on the screen, so hiding the screen does not hide it.
    paint.FingerClick_Anim = &addFinger(canvas);
    buildControls(screen, paint, painter, menu);
    // Hides the controls and the painter's object in one step, as both sit under the screen.
    screen.setActive(false);

    PaintWorkshop w;
    w.screen = &screen;
    w.paintCar = &paint;
    return w;
}

} // namespace content
