// GridLayout: places the active children of its object in a grid of equal cells, in sibling
// order, row by row from the top; the block of cells is centred horizontally. Children
// added or removed while the game runs move into place the same frame (after the per-frame
// hooks and routines). With `shrinkToFit`, children that would run out of the object's rectangle
// are fitted into it instead: more columns when that gives larger cells, and cells and spacing
// scaled down together, never up.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class GridLayout : public Component {
    VQ_COMPONENT(GridLayout)
public:
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    int columns = 1;
    float paddingTop = 0;
    bool shrinkToFit = false;

    /// Places the children now.
    void arrange();

    void onEnable() override { arrange(); }
    void onAfterUpdate() override { arrange(); }
    void describe(FieldList& f) override;
};

} // namespace engine
