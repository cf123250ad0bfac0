/*
 * Lays out children by counting those that qualify, optionally choosing a column count and scale
 * that fit, then writing each child's transform. Nothing is carried over between passes, so every
 * pass starts from the component's fields. A qualifying child's anchors, pivot, size and position
 * are overwritten each time, so changes made to them elsewhere last only until the next pass.
 */
#include "engine/ui/GridLayout.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

namespace {
bool placed(const SceneObject& child) {
    return child.activeSelf() && !child.destroyed() && child.getComponent<RectTransform>();
}

struct Fit {
    int columns;
    float scale;
};

/// The column count (from `columns` up) whose block of `count` cells, scaled to fit
/// `area`, keeps the cells largest; fewer columns win a tie.
Fit fitInto(Vector2 area, int count, int columns, Vector2 cell, Vector2 spacing, float top) {
    Fit best{columns, 0};
    // More columns than cells would only widen the block, so the search ends at count, yet the
    // starting value is tried even when it is larger.
    for (int cols = columns; cols <= std::max(count, columns); ++cols) {
        // Rounds up: 7 cells in 3 columns need 3 rows.
        const int rows = (count + cols - 1) / cols;
        const float width = cols * cell.x + (cols - 1) * spacing.x;
        const float height = rows * cell.y + (rows - 1) * spacing.y;
        const float scale = std::min(
            {1.0f, area.x / std::max(width, 1.0f), (area.y - top) / std::max(height, 1.0f)});
        // Four 100 x 100 cells without spacing in a 200 x 100 area score 0.25 with one column and
        // 0.5 with two, three or four, so two columns are kept.
        if (scale > best.scale)
            best = {cols, scale};
        if (scale >= 1.0f)
            break;
    }
    best.scale = std::max(best.scale, 0.0f);
    return best;
}
} // namespace

void GridLayout::arrange() {
    int cols = std::max(columns, 1);
    int count = 0;
    for (const auto& child : sceneObject().children())
        count += placed(*child);
    Vector2 cell = cellSize, gap = spacing;
    if (shrinkToFit && count > 0) {
        const RectTransform* own = sceneObject().getComponent<RectTransform>();
        if (own) {
            const Rect area = own->rect();
            const Fit fit =
                fitInto({area.width, area.height}, count, cols, cellSize, spacing, paddingTop);
            cols = fit.columns;
            cell = cellSize * fit.scale;
            gap = spacing * fit.scale;
        }
    }
    // A single row shorter than the column count is centred on its own children: with a step of
    // 110, two children sit at -55 and 55.
    int used = std::min(count, cols);
    float stepX = cell.x + gap.x, stepY = cell.y + gap.y;
    int i = 0;
    for (const auto& child : sceneObject().children()) {
        // Skipped children don't advance i, so they leave no gap.
        if (!placed(*child))
            continue;
        auto* rect = child->getComponent<RectTransform>();
        int col = i % cols, row = i / cols;
        rect->anchorMin = rect->anchorMax = {0.5f, 1};
        rect->pivot = {0.5f, 0.5f};
        rect->sizeDelta = cell;
        rect->anchoredPosition = {(col - (used - 1) * 0.5f) * stepX,
                                  -(paddingTop + row * stepY + cell.y * 0.5f)};
        ++i;
    }
}

void GridLayout::describe(FieldList& f) {
    f.add("cellSize", cellSize);
    f.add("spacing", spacing);
    f.add("columns", columns);
    f.add("paddingTop", paddingTop);
    f.add("shrinkToFit", shrinkToFit);
}

} // namespace engine
