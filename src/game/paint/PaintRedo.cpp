// Redo in the paint workshop. An undo keeps what it takes back (each stamp's look and place)
// so a redo can make the same stamps again, in their order and with their old indices, and
// the canvas shows the same picture as before the undo. A new stamp forgets everything that
// could be put back, and so does a bake: baked paint is part of the base image, so neither
// undo nor redo can reach it any more, and the two buttons grey out to show it.
#include "game/paint/TexturePainter.h"

#include "engine/core/Runtime.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"

namespace game {

using namespace engine;

namespace {

void setInteractable(Ref<Button>& button, bool on) {
    if (Button* b = button.get(); b && b->interactable != on)
        b->interactable = on;
}

} // namespace

bool TexturePainter::canUndo() const {
    // The newest touch that made a stamp decides: live stamps can go, baked ones cannot.
    for (std::size_t pair = silmeAraligi.size() / 2; pair-- > 0;) {
        const int first = silmeAraligi[pair * 2];
        const int last = silmeAraligi[pair * 2 + 1];
        if (last < first)
            continue;
        for (int i = first; i <= last; ++i)
            if (i >= 0 && i < static_cast<int>(brushList.size()) &&
                brushList[static_cast<std::size_t>(i)].get())
                return true;
        return false;
    }
    return false;
}

void TexturePainter::rememberUndone(int first, int last) {
    std::vector<StampRecord> touch;
    for (int i = first; i <= last; ++i) {
        if (i < 0 || i >= static_cast<int>(brushList.size()))
            continue;
        SceneObject* stamp = brushList[static_cast<std::size_t>(i)].get();
        const SpriteRenderer* sprite = stamp ? stamp->getComponent<SpriteRenderer>() : nullptr;
        if (!sprite) { // baked: this touch, and any undone before it, are gone for good
            forgetRedo();
            return;
        }
        const Transform& t = stamp->transform();
        touch.push_back({stamp->name(), sprite->sprite, sprite->color, sprite->flipX, sprite->flipY,
                         t.localPosition(), t.localScale(), t.rotation()});
    }
    redoTouches_.push_back(std::move(touch));
}

void TexturePainter::RedoLastBrushes() {
    Runtime& rt = runtime();
    SceneObject* templ = loadStampTemplate(rt, false);
    SceneObject* container = brushContainer.get();
    if (redoTouches_.empty() || !templ || !container || saving)
        return;
    std::vector<StampRecord> touch = std::move(redoTouches_.back());
    redoTouches_.pop_back();
    silmeAraligi.push_back(brushSayisi);
    for (const StampRecord& r : touch) {
        SceneObject& stamp = stampPool_.take(rt, *templ, container->transform());
        stamp.setName(r.name);
        stamp.setLayer(freshStampLayer);
        if (auto* sprite = stamp.getComponent<SpriteRenderer>()) {
            sprite->sprite = r.sprite;
            sprite->color = r.color;
            sprite->flipX = r.flipX;
            sprite->flipY = r.flipY;
            sprite->sortingOrder = brushSayisi;
        }
        stamp.transform().setLocalPosition(r.localPosition);
        stamp.transform().setLocalScale(r.localScale);
        stamp.transform().setRotation(r.rotation);
        ++brushSayisi;
        brushList.emplace_back(stamp);
    }
    silmeAraligi.push_back(brushSayisi - 1);
}

void TexturePainter::refreshHistoryButtons() {
    setInteractable(undoButton, canUndo());
    setInteractable(redoButton, canRedo());
}

} // namespace game
