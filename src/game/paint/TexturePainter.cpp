/*
 * Turns a finger on the car body into stamps on the canvas, draws them into the live image, and
 * folds them into the base texture when a bake or save is due. onUpdate runs Paint and then
 * UpdateBrushCursor, so a press seen by the second starts painting in the first on the next
 * update. The canvas is drawn after the update, and once more inside a bake, before its pixels are
 * read. brushList, brushSayisi and silmeAraligi must change together: the counter is the index the
 * next stamp will get, and the ranges point into the list. A baked stamp leaves an empty entry
 * behind, so later indices keep their meaning.
 */
#include "game/paint/TexturePainter.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/io/StoredPrefs.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TexturePng.h"
#include "engine/ui/ColourPickerWidget.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiService.h"
#include "game/frame/Achievements.h"
#include "game/paint/PaintCar.h"
#include "game/world/HumanController.h"
#include "game/world/TextNote.h"

#include <algorithm>
#include <cmath>

namespace game {

using namespace engine;

namespace {

constexpr float kRayLength = 200.0f;
// Used twice per automatic bake: from the last step to the bake, and from the bake to ShowCursor.
// Painting therefore pauses for about 0.2 seconds in total.
constexpr float kBakeDelay = 0.1f;
constexpr float kRadToDeg = 57.29578f;
// Saves favour speed over size: level 1 keeps a 1024 x 1024 save well inside a frame budget.
constexpr int kSaveCompression = 1;
/// How long the note about a save that failed stays up.
constexpr float kSaveFailedNoteSeconds = 4;

// Gives nullptr both for an empty reference and for an object without a sprite renderer, so the
// brush setters can skip either case with one test.
SpriteRenderer* spriteOf(Ref<SceneObject>& o) {
    SceneObject* obj = o.get();
    return obj ? obj->getComponent<SpriteRenderer>() : nullptr;
}

} // namespace

// --- per-frame step ---------------------------------------------------------------------

void TexturePainter::onEnable() {
    canvasDirty_ = true; // the image may hold another car's paint
    keepRoomForPainting();
}

void TexturePainter::keepRoomForPainting() {
    // A bake comes at least every MAX_BRUSH_COUNT steps and a step makes at most two stamps
    // (one and its twin), and a touch takes a step: with this much room left, no list grows
    // on a painting frame. Undo and redo only give back room.
    const std::size_t cycle = 2 * static_cast<std::size_t>(std::max(MAX_BRUSH_COUNT, 1)) + 2;
    // With MAX_BRUSH_COUNT at 750 a cycle is 1502 entries. Bakes empty entries but do not remove
    // them, so the list goes on growing; adding two cycles of room when less than one is left
    // avoids a reallocation at every bake.
    if (brushList.capacity() - brushList.size() < cycle)
        brushList.reserve(brushList.size() + 2 * cycle);
    // Each touch stores two numbers, hence twice the room of the stamp list.
    if (silmeAraligi.capacity() - silmeAraligi.size() < 2 * cycle)
        silmeAraligi.reserve(silmeAraligi.size() + 4 * cycle);
    stampPool_.reserve(cycle);
}

SceneObject* TexturePainter::loadStampTemplate(Runtime& rt, bool decal) {
    static const std::string brushPath = kBrushEntityPath;
    static const std::string decalPath = kDecalEntityPath;
    return rt.resources().loadTemplate(decal ? decalPath : brushPath);
}

// Parking is created on first use, and again if its object has gone. It hangs under the painter's
// own object and not under brushContainer, because LoadTexture destroys whatever is still a child
// of the container.
void TexturePainter::putStampBack(SceneObject& stamp) {
    SceneObject* parking = parking_.get();
    if (!parking) {
        parking = &sceneObject().createChild("StampPool");
        parking->setActive(false);
        parking_ = parking;
    }
    stampPool_.give(stamp, *parking);
}

void TexturePainter::drawCanvas() {
    Camera* cam = canvasCam.get();
    if (!cam || !canvasTexture)
        return;
    // Both the pointer and the version are compared, so a different base texture and a new version
    // of the same one each force a full redraw. drawnBase_ is only compared, not dereferenced, so
    // it need not keep the old texture alive.
    const Texture* base = baseMaterial ? baseMaterial->mainTexture().get() : nullptr;
    if (base != drawnBase_ || (base && base->version() != drawnBaseVersion_))
        canvasDirty_ = true;
    // The stamps not drawn yet are always the newest ones.
    std::size_t firstFresh = brushList.size();
    // Walking back from the end costs only as much as there are new stamps: with 500 entries of
    // which 2 are new, it stops at 498. An empty entry, meaning a baked stamp, ends the walk too.
    while (firstFresh > 0) {
        SceneObject* s = brushList[firstFresh - 1].get();
        if (!s || s->layer() != freshStampLayer)
            break;
        --firstFresh;
    }
    if (!canvasDirty_ && firstFresh == brushList.size())
        return;
    // With layers 8 and 9 the full redraw uses mask 256 | 512 = 768, and the partial one 512. The
    // partial draw must not clear, since the base and the older stamps are then present only as
    // pixels already in the target.
    if (canvasDirty_) {
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->cullingMask = (1 << canvasLayer) | (1 << freshStampLayer);
    } else {
        cam->clearFlags = CameraClearFlags::Nothing;
        cam->cullingMask = 1 << freshStampLayer;
    }
    cam->render();
    // Has to follow the render: a stamp left on the fresh layer would be drawn again next frame,
    // and a half-transparent one would grow denser each time.
    for (std::size_t i = firstFresh; i < brushList.size(); ++i)
        if (SceneObject* s = brushList[i].get())
            s->setLayer(canvasLayer);
    canvasDirty_ = false;
    drawnBase_ = base;
    drawnBaseVersion_ = base ? base->version() : 0;
}

void TexturePainter::onUpdate() {
    if (ColourPickerWidget* picker = colorPicker.get())
        brushColor = picker->currentColor();
    Runtime& rt = runtime();
    // Painting needs exactly one finger, and one that is not over the interface. The picker colour
    // is read before this test, so it stays current even while nothing touches the car.
    if (rt.service<Input>().touchCount() != 1 || rt.service<UiService>().isPointerOverUi(0))
        return;
    Paint();
    UpdateBrushCursor();
}

void TexturePainter::Paint() {
    if (!isDoAction)
        return;
    // Example with frames of 0.025 s and a limit of 0.06 s: at 0.025 the first stamp is made, at
    // 0.05 nothing happens, and from 0.075 on every frame makes a step.
    oneClickTime += runtime().time().deltaTime();
    if (oneClickTime < maxOneClickTime && oneClickBrush) {
        // The step's stamp is the touch's first, so it keeps the slider's rotation. A tap
        // ends inside that step and makes the next touch's first stamp due again: only a
        // touch still held has used its first stamp up.
        DoAction();
        if (isDoAction)
            oneClickBrush = false;
    } else if (oneClickTime > maxOneClickTime) {
        DoAction();
    }
    // Catches a release during the waiting frames, when DoAction does not run. If DoAction has
    // already closed the touch, isDoAction is false and this does nothing.
    RemoveBrushesMouseUp();
}

void TexturePainter::UpdateBrushCursor() {
    Vector3 uv{0, 0, 0};
    SceneObject* cursor = brushCursor.get();
    // Returning here also skips RemoveBrushesMouseDown. A press that begins off the car, or during
    // a bake, therefore opens no touch, even if the finger later slides onto the body.
    if (!HitTestUVPosition(uv) || saving) {
        if (cursor)
            cursor->setActive(false);
        return;
    }
    if (cursor) {
        cursor->setActive(true);
        // The hit position is relative to the container, while setPosition takes a world position.
        // Adding the origin alone matches where the stamp lands as long as the container is
        // neither turned nor scaled.
        const Vector3 origin =
            brushContainer ? brushContainer->transform().position() : Vector3{0, 0, 0};
        cursor->transform().setPosition(uv + origin);
    }
    RemoveBrushesMouseDown();
}

bool TexturePainter::HitTestUVPosition(Vector3& uvWorldPosition) {
    Camera* cam = sceneCamera.get();
    if (!cam)
        return false;
    Runtime& rt = runtime();
    const Vector2 pointer = rt.service<Input>().mousePosition();
    const Ray ray = cam->screenPointToRay(pointer);
    RaycastHit hit;
    // Trigger volumes are not paint: a car's walk-up skirt must not hide its lower panels.
    if (!rt.service<PhysicsWorld>().raycast(ray, hit, kRayLength, kAllLayers, false))
        return false;
    // The position on the canvas comes from the mesh's texture coordinates, so any other kind of
    // collider counts as a miss.
    auto* meshCollider = dynamic_cast<MeshCollider*>(hit.collider);
    if (!meshCollider || !meshCollider->sharedMesh)
        return false;
    // The ray stops at the nearest hit, so another object in front of the chosen car blocks the
    // paint instead of letting it through.
    if (&meshCollider->sceneObject() != HumanController::carBody_Obj.get())
        return false;
    // Stored only once every test has passed, so a miss leaves the previous ray and hit in place
    // as a matching pair.
    touchRay_ = ray;
    touchHit_ = hit;
    // With s = 0.5, a hit at texture coordinate (0.75, 0.1) gives (0.25, -0.4, 0).
    const float s = canvasCam ? canvasCam->orthographicSize : 0.5f;
    uvWorldPosition = Vector3(hit.textureCoord.x - s, hit.textureCoord.y - s, 0);
    return true;
}

void TexturePainter::RemoveBrushesMouseDown() {
    if (!runtime().service<Input>().getMouseButtonDown(0))
        return;
    isDoAction = true;
    // Opens the touch's range with the index its first stamp will get; RemoveBrushesMouseUp must
    // add the closing half, as undo reads the list in pairs.
    silmeAraligi.push_back(brushSayisi);
    isUseableCameraOrbit = false;
}

void TexturePainter::RemoveBrushesMouseUp() {
    if (!runtime().service<Input>().getMouseButtonUp(0) || !isDoAction)
        return;
    oneClickTime = 0;
    oneClickBrush = true;
    isDoAction = false;
    // Three stamps starting at index 12 close the pair as 12, 14. A touch that made none closes as
    // 12, 11, and canUndo skips a pair whose last is below its first.
    silmeAraligi.push_back(brushSayisi - 1);
    isUseableCameraOrbit = true;
}

void TexturePainter::DoAction() {
    if (saving)
        return;
    Vector3 uv{0, 0, 0};
    if (HitTestUVPosition(uv) && isPainting) {
        Runtime& rt = runtime();
        const bool decal = mode == Painter_BrushMode::DECAL;
        SceneObject* templ = loadStampTemplate(rt, decal);
        SceneObject* container = brushContainer.get();
        if (templ && container) {
            SceneObject& stamp = stampPool_.take(rt, *templ, container->transform());
            // The stamp arrives on its template's layer; drawCanvas recognises new stamps by this
            // one.
            stamp.setLayer(freshStampLayer);
            if (auto* sprite = stamp.getComponent<SpriteRenderer>()) {
                if (!decal)
                    sprite->color = brushColor;
                // Later stamps lie over earlier ones, wherever they are on the canvas.
                sprite->sortingOrder = brushSayisi;
            }
            ++brushSayisi;
            // The stamp must be in the list, and be given its position, before FollowBrush runs,
            // because that reads the newest entry and measures from where it lies.
            brushList.emplace_back(stamp);
            stamp.transform().setLocalPosition(uv);
            stamp.transform().setLocalScale(Vector3(1, 1, 1) * brushSize);
            stamp.transform().setRotation(Quaternion::euler(0, 0, brushRotation));
            if (!decal)
                FollowBrush();
            forgetRedo();
            if (mirrorPainting)
                placeMirrorStamp(stamp);
        }
    }
    // Counts steps and not stamps: one that misses the car still brings the bake nearer.
    ++brushCounter;
    RemoveBrushesMouseUp();
    if (brushCounter >= MAX_BRUSH_COUNT) {
        if (SceneObject* cursor = brushCursor.get())
            cursor->setActive(false);
        // Set at once, not when the bake runs, so no further step can add a stamp or schedule a
        // second bake during the delay.
        saving = true;
        invoke([this] { LoadTexture(); }, kBakeDelay);
    }
}

void TexturePainter::FollowBrush() {
    // oneClickBrush is still true while a touch makes its first stamp, which keeps that stamp from
    // being turned towards the end of the previous touch.
    if (brushList.size() < 2 || oneClickBrush)
        return;
    SceneObject* last = brushList.back().get();
    SceneObject* before = previousStrokeStamp();
    if (!last || !before) // the one before was baked: keep the slider rotation
        return;
    // The vector points back along the stroke: moving right from x = 0 to x = 0.1 gives (-0.1, 0)
    // and an angle of 180 degrees. The limit below is a squared length, so it stands for a
    // distance of 0.000001.
    const Vector3 d = before->transform().position() - last->transform().position();
    if (d.x * d.x + d.y * d.y < 1e-12f) {
        // A finger held still has no direction: the stamp keeps the stroke's last one.
        last->transform().setRotation(before->transform().rotation());
        return;
    }
    last->transform().setRotation(Quaternion::euler(0, 0, std::atan2(d.y, d.x) * kRadToDeg));
}

// --- bake, save, reload -----------------------------------------------------------------

void TexturePainter::LoadTexture() {
    brushCounter = 0;
    if (RenderTexture* target = canvasTexture.get()) {
        drawCanvas(); // every stamp made so far is in the image
        // The base needs a texture of its own, since the render target goes on changing with each
        // later stamp. It takes the target's name, and RGB24 stores no alpha.
        auto baked = std::make_shared<Texture>(target->width(), target->height(),
                                               TextureFormat::RGB24, target->name());
        target->readPixels(*baked);
        // The image already shows the baked texture: nothing to draw again.
        drawnBase_ = baked.get();
        drawnBaseVersion_ = baked->version();
        if (baseMaterial)
            baseMaterial->setMainTexture(std::move(baked));
    }
    forgetRedo(); // what is baked is in the image for good
    // The entries stay, emptied: undo reads an empty entry as a baked stamp.
    for (auto& entry : brushList) {
        if (SceneObject* stamp = entry.get())
            putStampBack(*stamp);
        entry.reset();
    }
    // The pooled stamps have already moved under parking, so this loop cannot destroy them.
    // Running it before the loop above would lose them all.
    if (SceneObject* container = brushContainer.get()) {
        Runtime& rt = runtime();
        for (const auto& child : container->children())
            rt.destroy(*child); // anything else on the canvas goes as before
    }
    // The emptied entries still take up space, so room for the next cycle is made here and not
    // during a stroke.
    keepRoomForPainting();
    invoke([this] { ShowCursor(); }, kBakeDelay);
}

// Baking first puts every stamp into the base texture, which is then the complete picture to save.
void TexturePainter::SaveTexture() {
    LoadTexture();
    if (baseMaterial && baseMaterial->mainTexture())
        startRoutine(SaveTextureToFile(baseMaterial->mainTexture()));
}

// The texture is taken by value, so the coroutine holds its own share and a later bake can replace
// the base without freeing this image.
Routine TexturePainter::SaveTextureToFile(TexturePtr savedTexture) {
    brushCounter = 0;
    if (Texture* car = PaintCar::originalTex.get()) {
        car->setPixels(savedTexture->width(), savedTexture->height(), savedTexture->format(),
                       savedTexture->pixels());
        car->apply();
        files::WriteFailure failure = files::WriteFailure::None;
        if (writeSavedFile(*car, *savedTexture, &failure))
            ++savesWritten;
        else if (failure != files::WriteFailure::None)
            TextNote::TextNotification(std::string("The paint could not be saved: ") +
                                           files::describe(failure) + ".",
                                       kSaveFailedNoteSeconds);
    }
    // This co_await is what makes the function a coroutine; all the work is done before it.
    co_await NextFrame{};
}

// Both the file and the stored flag are keyed by the texture's name, so two textures with the same
// name would share one save.
std::string TexturePainter::savedFileName(const Texture& texture) {
    return texture.name() + ".png";
}

// `texture` supplies only the name, for the file and the flag; the pixels written are those of
// `image`.
bool TexturePainter::writeSavedFile(const Texture& texture, const Texture& image,
                                    files::WriteFailure* failure) {
    // The flag is only set once the picture is safely in place, so a flag never points at a
    // file that a failed write did not leave; the earlier save stays as it was.
    // Both the encoder and the file write log their own failure.
    auto png = encodeToPng(image, kSaveCompression);
    if (!png) {
        if (failure)
            *failure = files::WriteFailure::Other;
        return false;
    }
    if (!files::writeFileAtomic(savedFileName(texture), *png, failure))
        return false;
    if (!StoredPrefs::SetBool(texture.name(), true))
        return false;
    Achievements::Earn("PaintedCar");
    return true;
}

bool TexturePainter::loadSavedFile(Texture& texture) {
    auto bytes = files::readFile(savedFileName(texture));
    if (!bytes) {
        log::warning("No saved file for the painted texture " + texture.name());
        return false;
    }
    return loadImage(texture, *bytes); // logs a file that does not decode
}

// Loads into the car's own texture and leaves the canvas base alone. Without a saved file the
// texture keeps its present image.
void TexturePainter::LoadLastSavedTexture() {
    if (Texture* car = PaintCar::originalTex.get())
        loadSavedFile(*car);
}

// --- undo and clearing ------------------------------------------------------------------

void TexturePainter::RemoveLastBrushes() {
    if (brushSayisi <= 0 || silmeAraligi.size() < 2)
        return;
    const int last = silmeAraligi[silmeAraligi.size() - 1];
    const int first = silmeAraligi[silmeAraligi.size() - 2];
    // Must come before the loop, as it reads the look and place from stamps that are still in the
    // list.
    rememberUndone(first, last);
    // Goes from the newest down so that an erase does not shift the indices still to visit. With
    // ranges 0..2 and 3..4, it removes 4, then 3, and brushSayisi becomes 3, the size of the list
    // again.
    for (int index = last; index >= first; --index) {
        if (index < 0 || index >= static_cast<int>(brushList.size()))
            continue;
        if (SceneObject* stamp = brushList[static_cast<std::size_t>(index)].get())
            putStampBack(*stamp);
        brushList.erase(brushList.begin() + index);
    }
    brushSayisi = first;
    silmeAraligi.resize(silmeAraligi.size() - 2);
    // Drawn stamps are only pixels in the image and cannot be taken out singly, so the base and
    // the remaining stamps are drawn afresh.
    canvasDirty_ = true;
}

// Baked paint stays, because it belongs to the base texture, and brushCounter keeps its count
// towards the next bake.
void TexturePainter::AllRemoveBrushes() {
    for (auto& stamp : brushList)
        if (SceneObject* o = stamp.get())
            putStampBack(*o);
    brushSayisi = 0;
    brushList.clear();
    silmeAraligi.clear();
    forgetRedo();
    canvasDirty_ = true;
    keepRoomForPainting();
}

// --- brush settings ---------------------------------------------------------------------

void TexturePainter::ChangeBrush(bool isDecal, SpritePtr sprite) {
    // A decal's sprite goes on the cursor too, as a preview of what will land; a brush sprite
    // leaves the cursor alone. SetBrushMode puts the stock cursor sprite back, so calling it after
    // this replaces the preview.
    if (isDecal) {
        if (SpriteRenderer* t = spriteOf(decalEntity))
            t->sprite = sprite;
        if (SpriteRenderer* c = spriteOf(brushCursor))
            c->sprite = sprite;
    } else if (SpriteRenderer* t = spriteOf(brushEntity)) {
        t->sprite = std::move(sprite);
    }
}

void TexturePainter::SetBrushMode(Painter_BrushMode brushMode) {
    // mode is static, so the choice applies to every painter and outlives this component.
    mode = brushMode;
    if (SpriteRenderer* c = spriteOf(brushCursor))
        c->sprite = brushMode == Painter_BrushMode::DECAL ? cursorDecal : cursorPaint;
}

void TexturePainter::FlipXBrush(Toggle& toggle) {
    if (SpriteRenderer* t = spriteOf(decalEntity))
        t->flipX = toggle.isOn();
    if (SpriteRenderer* c = spriteOf(brushCursor))
        c->flipX = toggle.isOn();
}

void TexturePainter::FlipYBrush(Toggle& toggle) {
    if (SpriteRenderer* t = spriteOf(decalEntity))
        t->flipY = toggle.isOn();
    if (SpriteRenderer* c = spriteOf(brushCursor))
        c->flipY = toggle.isOn();
}

void TexturePainter::SetBrushSize(Slider& slider) {
    // Affects the cursor now and stamps made from here on; those already on the canvas keep their
    // size.
    brushSize = slider.value();
    if (SceneObject* c = brushCursor.get())
        c->transform().setLocalScale(Vector3(1, 1, 1) * brushSize);
}

void TexturePainter::SetBrushRotation(Slider& slider) {
    // A slider value of 0.5 means 45 degrees. Decals use this angle for each stamp, brush strokes
    // only where FollowBrush leaves it unchanged.
    brushRotation = slider.value() * 90.0f;
    setCursorRotation();
}

void TexturePainter::setCursorRotation() {
    if (SceneObject* c = brushCursor.get())
        c->transform().setRotation(Quaternion::euler(0, 0, brushRotation));
}

// --- fields -----------------------------------------------------------------------------

void TexturePainter::describe(FieldList& f) {
    f.add("brushCursor", brushCursor);
    f.add("brushContainer", brushContainer);
    f.add("sceneCamera", sceneCamera);
    f.add("canvasCam", canvasCam);
    f.add("cursorPaint", cursorPaint);
    f.add("cursorDecal", cursorDecal);
    f.add("canvasTexture", canvasTexture);
    f.add("baseMaterial", baseMaterial);
    f.add("brushSize", brushSize);
    f.add("brushRotation", brushRotation);
    f.add("brushColor", brushColor);
    f.add("brushCounter", brushCounter);
    f.add("MAX_BRUSH_COUNT", MAX_BRUSH_COUNT);
    f.add("saving", saving);
    f.add("oneClickBrush", oneClickBrush);
    f.add("oneClickTime", oneClickTime);
    f.add("maxOneClickTime", maxOneClickTime);
    f.add("silmeAraligi", silmeAraligi);
    f.add("brushSayisi", brushSayisi);
    f.add("brushList", brushList);
    f.add("brushEntity", brushEntity);
    f.add("decalEntity", decalEntity);
    f.add("colorPicker", colorPicker);
    f.add("canvasLayer", canvasLayer);
    f.add("freshStampLayer", freshStampLayer);
    f.add("mirrorPainting", mirrorPainting);
}

void TexturePainter::describeClass(FieldList& f) {
    // The enum is exposed through a function that gives its number as text, so PAINT reads "0" and
    // DECAL "1".
    f.addComputed("mode", FieldKind::Int, [] { return std::to_string(static_cast<int>(mode)); });
    f.add("isPainting", isPainting);
    f.add("isDoAction", isDoAction);
    f.add("isUseableCameraOrbit", isUseableCameraOrbit);
}

// The object is built during static initialisation and hands over describeClass. mode gets its own
// reset function here, as describeClass passes only its text and not the variable.
static const RegisterClassFields registered{"TexturePainter", TexturePainter::describeClass, [] {
                                                TexturePainter::mode = Painter_BrushMode::PAINT;
                                            }};

} // namespace game
