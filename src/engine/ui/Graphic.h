// Graphic: the base of everything a canvas draws (Image, Text). A graphic turns its
// placement into screen quads and may be a raycast target, which makes the event system
// treat the pointer over it as over the interface.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/ui/UiGeometry.h"

#include <vector>

namespace engine {

class Graphic : public Component {
public:
    Color color = Color::white();
    MaterialPtr material; // optional; its colour tints the graphic
    bool raycastTarget = true;

    /// Appends this graphic's quads for placement `g`; `tint` comes from a control on the
    /// same object (pressed, disabled) and from canvas groups above.
    virtual void populate(const UiGeometry& g, Color tint, std::vector<ScreenQuad>& out) = 0;

protected:
    Color drawColor(Color tint) const {
        return material ? color * tint * material->color() : color * tint;
    }
};

} // namespace engine
