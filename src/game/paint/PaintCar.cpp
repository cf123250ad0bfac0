/*
 * Runs the paint workshop: it swaps cameras and body textures on entry and exit, steps through
 * brush and decal pictures, and keeps the count of paint uses in the stored preferences. Enter and
 * exit are a pair, joined by the static originalTex, which entry records and exit puts back on the
 * body. The selected picture goes both to the preview image and to the TexturePainter, whose
 * static mode decides whether brushes or decals are stepped.
 */
#include "game/paint/PaintCar.h"

#include "engine/anim/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/io/StoredPrefs.h"
#include "engine/ui/ColourPickerWidget.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/paint/TexturePainter.h"
#include "game/world/TextNote.h"

#include <cstdio>

namespace game {

using namespace engine;

namespace {

// Seconds between two updates of the preview's colour.
constexpr float kPreviewPeriod = 0.25f;

/// Steps `index` by one within `count` entries, wrapping at both ends.
int stepWrapped(int index, bool forward, int count) {
    // An empty list gives index 0, so callers must still check for emptiness before they use it.
    if (count <= 0)
        return 0;
    // With 3 entries, forward from 2 gives 3 and wraps to 0; backward from 0 gives -1 and wraps to
    // 2.
    index += forward ? 1 : -1;
    if (index > count - 1)
        return 0;
    if (index < 0)
        return count - 1;
    return index;
}

} // namespace

// --- the allowance ----------------------------------------------------------------------

bool PaintCar::BoyamaHakki(std::string_view op) {
    if (op == "Azalt") {
        const int left = StoredPrefs::GetInt(kCountKey);
        // Refused before anything is written, so spending cannot take the stored count below zero.
        if (left < 1) {
            TextNote::TextNotification(std::string(kSpentNote), 2.5f);
            if (Animator* finger = FingerClick_Anim.get())
                finger->play("FingerClick");
            return false;
        }
        StoredPrefs::SetInt(kCountKey, left - 1);
        CarPaintTextDuzeltme();
        return true;
    }
    if (op == "Arttir") {
        StoredPrefs::SetInt(kCountKey, StoredPrefs::GetInt(kCountKey) + 1);
        CarPaintTextDuzeltme();
        return true;
    }
    // Returns false although nothing failed: true means only that the count was changed.
    CarPaintTextDuzeltme();
    return false;
}

void PaintCar::CarPaintTextDuzeltme() {
    Text* label = PaintCount_Text.get();
    if (!label)
        return;
    const int n = StoredPrefs::GetInt(kCountKey);
    char buf[16];
    // The leading zero is added by hand below ten, so 7 gives "07" and 12 gives "12".
    std::snprintf(buf, sizeof buf, n < 10 ? "0%d" : "%d", n);
    // Assigned only when the text differs, so an unchanged count leaves the label untouched.
    if (label->text != buf)
        label->text = buf;
}

// --- opening and closing ----------------------------------------------------------------

void PaintCar::EnterPaintingCar(const MaterialPtr& Body, SceneObject* bodyObj) {
    TexturePainter::isPainting = true;
    ChangeCamera(false, bodyObj);
    if (!Body)
        return;
    // When the body already shows the canvas, as on a second entry without an exit, recording it
    // would make the canvas the "original" and lose the car's own texture.
    if (Body->mainTexture() != paintTex) {
        originalTex = Body->mainTexture();
        if (TexturePainter* painter = texturePainter.get())
            if (painter->baseMaterial)
                painter->baseMaterial->setMainTexture(originalTex);
    }
    Body->setMainTexture(paintTex);
}

void PaintCar::ExitPaintingCar(const MaterialPtr& Body, SceneObject* bodyObj) {
    TexturePainter::isPainting = false;
    ChangeCamera(true, bodyObj);
    if (TexturePainter* painter = texturePainter.get())
        painter->AllRemoveBrushes();
    // Relies on the texture EnterPaintingCar recorded; originalTex is shared, so the body passed
    // here must be the one that was entered with.
    if (Body)
        Body->setMainTexture(originalTex);
}

// The camera being left is switched off before the other is switched on, so the two are not active
// together.
void PaintCar::ChangeCamera(bool isMainCamera, SceneObject* TargetObj) {
    SceneObject* pivot = CarCameraPivot.get();
    SceneObject* mainCam = MainCamera.get();
    if (isMainCamera) {
        if (pivot)
            pivot->setActive(false);
        if (mainCam)
            mainCam->setActive(true);
        return;
    }
    if (mainCam)
        mainCam->setActive(false);
    if (pivot) {
        // Moved before it is activated, so the orbit view starts centred on the car. Without a
        // target the pivot stays where it was.
        if (TargetObj)
            pivot->transform().setPosition(TargetObj->transform().position());
        pivot->setActive(true);
    }
}

// --- brushes and decals -----------------------------------------------------------------

void PaintCar::onEnable() {
    // Each time the component is enabled the selection starts afresh, whatever was chosen before.
    ResetBrushes();
}

void PaintCar::onStart() {
    if (TexturePainter* painter = texturePainter.get())
        if (Image* view = viewBrush.get())
            painter->ChangeBrush(false, view->sprite);
    // The picker's colour is polled, starting at once, so the preview can lag behind it by up to a
    // quarter of a second.
    invokeRepeating([this] { UpdateViewBrushColor(); }, 0, kPreviewPeriod);
}

// Sets the first brush directly, because this class's ChangeBrush would step away from it.
void PaintCar::ResetBrushes() {
    selectBrush = 0;
    selectDecal = 0;
    isDecal = false;
    SpritePtr first = brushes.empty() ? nullptr : brushes.front();
    if (Image* view = viewBrush.get())
        view->sprite = first;
    TexturePainter* painter = texturePainter.get();
    if (painter)
        painter->ChangeBrush(false, first);
    showModeLabel();
    if (painter)
        painter->SetBrushMode(Painter_BrushMode::PAINT);
}

void PaintCar::showModeLabel() {
    if (Text* label = BrushMode_Text.get()) {
        label->text = isDecal ? "DECAL" : "PAINT";
        label->color = isDecal ? kDecalColor : kPaintColor;
    }
}

void PaintCar::ChangeMode() {
    isDecal = !isDecal;
    showModeLabel();
    // The painter is told first, because ChangeBrush chooses its list by TexturePainter::mode and
    // not by isDecal.
    if (TexturePainter* painter = texturePainter.get())
        painter->SetBrushMode(isDecal ? Painter_BrushMode::DECAL : Painter_BrushMode::PAINT);
    // The flag doubles as the direction: entering DECAL steps forward, so decal 0 of 3 becomes 1,
    // and returning to PAINT steps backward, so brush 0 of 3 becomes 2.
    ChangeBrush(isDecal);
}

void PaintCar::ChangeBrush(bool RL) {
    TexturePainter* painter = texturePainter.get();
    if (TexturePainter::mode == Painter_BrushMode::PAINT) {
        selectBrush = stepWrapped(selectBrush, RL, static_cast<int>(brushes.size()));
        // An empty list yields a null sprite, which clears the preview and is passed on to the
        // painter.
        SpritePtr s = brushes.empty() ? nullptr : brushes[static_cast<std::size_t>(selectBrush)];
        if (Image* view = viewBrush.get())
            view->sprite = s;
        if (painter)
            painter->ChangeBrush(false, s);
    } else {
        selectDecal = stepWrapped(selectDecal, RL, static_cast<int>(decals.size()));
        SpritePtr s = decals.empty() ? nullptr : decals[static_cast<std::size_t>(selectDecal)];
        if (Image* view = viewBrush.get())
            view->sprite = s;
        if (painter) {
            painter->ChangeBrush(true, s);
            // Decals are also handed over as the cursor's picture, which the brush branch does not
            // do.
            painter->cursorDecal = s;
        }
    }
}

void PaintCar::UpdateViewBrushColor() {
    Image* view = viewBrush.get();
    if (!view)
        return;
    // In PAINT mode without a picker the preview keeps its last colour.
    if (TexturePainter::mode == Painter_BrushMode::DECAL)
        view->color = Color::white();
    else if (ColourPickerWidget* picker = colorPicker.get())
        view->color = picker->currentColor();
}

void PaintCar::describe(FieldList& f) {
    f.add("paintTex", paintTex);
    f.add("texturePainter", texturePainter);
    f.add("brushes", brushes);
    f.add("decals", decals);
    f.add("viewBrush", viewBrush);
    f.add("selectBrush", selectBrush);
    f.add("selectDecal", selectDecal);
    f.add("colorPicker", colorPicker);
    f.add("CarCameraPivot", CarCameraPivot);
    f.add("MainCamera", MainCamera);
    f.add("isDecal", isDecal);
    f.add("BrushMode_Text", BrushMode_Text);
    f.add("PaintCount_Text", PaintCount_Text);
    f.add("FingerClick_Anim", FingerClick_Anim);
}

// originalTex is static and belongs to no instance, so it is registered under the class name here,
// with a function that empties it.
static const RegisterClassFields registered{"PaintCar", PaintCar::describeClass,
                                            [] { PaintCar::originalTex = nullptr; }};

} // namespace game
