/*
 * Matches the plate to its note after the update: visibility first, then opacity, then size. The
 * component sits apart from the plate's own object, so it can switch the plate off and still bring
 * it back.
 */
#include "content/NotePlate.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace content {

using namespace engine;

void NotePlate::onAfterUpdate() {
    Image* p = plate.get();
    Text* t = note.get();
    if (!p)
        return;
    const bool shown = t && t->sceneObject().activeInHierarchy() && !t->text.empty();
    if (p->sceneObject().activeSelf() != shown)
        p->sceneObject().setActive(shown);
    if (!shown)
        return;
    p->color = Color(color.r, color.g, color.b, color.a * t->color.a);
    auto* rect = p->sceneObject().getComponent<RectTransform>();
    auto* line = t->sceneObject().getComponent<RectTransform>();
    if (rect && line) { // a long note wraps at the label's width
        // A text 1500 wide on a label 1100 wide gives 1100 + 48 = 1148; the wrapped lines then add
        // height instead.
        const float width = std::min(t->preferredWidth(), line->rect().width) + padding.x;
        rect->sizeDelta = {width, t->preferredHeight() + padding.y};
    }
}

void NotePlate::describe(FieldList& f) {
    f.add("note", note);
    f.add("plate", plate);
    f.add("color", color);
    f.add("padding", padding);
}

} // namespace content
