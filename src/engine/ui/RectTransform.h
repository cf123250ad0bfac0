// RectTransform: the rectangle of a user-interface object inside its parent's rectangle:
// anchors (fractions of the parent), pivot, anchored position (pivot offset from the
// anchor point, in canvas units) and size delta (size beyond the anchors' span). The
// object's Transform stays the owner of parenting; its local scale (x, y) and turn about
// z also apply. Tweens drive anchoredPosition like any other field.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

class RectTransform : public Component {
    VQ_COMPONENT(RectTransform)
public:
    void describe(FieldList& f) override;

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
    Vector2 pivot{0.5f, 0.5f};

    /// Stretches over the whole parent (anchors 0..1, no size delta, centred).
    void fillParent();
    /// Anchors both corners at `anchor` with this size.
    void place(Vector2 anchor, Vector2 position, Vector2 size);

    /// The rectangle in local units, relative to the pivot.
    Rect rect() const;
    /// Screen pixels (axis-aligned bounds when turned), through the parent chain.
    Rect screenRect() const;
    /// The full placement, through the parent chain up to the canvas.
    UiGeometry geometry() const;
    /// This rectangle's placement inside a parent placed at `parent`.
    UiGeometry layout(const UiGeometry& parent) const;

    /// The placement that children of `object` are laid out in: a root canvas's rectangle,
    /// a RectTransform's own placement, or (for plain objects) their parent's.
    static UiGeometry geometryOf(const SceneObject& object);
};

} // namespace engine
