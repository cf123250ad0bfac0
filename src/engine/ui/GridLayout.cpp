#include "engine/ui/GridLayout.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

namespace {
bool placed(const SceneObject& child) {
    return child.activeSelf() && !child.destroyed() && child.getComponent<RectTransform>();
}
} // namespace

void GridLayout::arrange() {
    int cols = std::max(columns, 1);
    int count = 0;
    for (const auto& child : sceneObject().children())
        count += placed(*child);
    int used = std::min(count, cols);
    float stepX = cellSize.x + spacing.x, stepY = cellSize.y + spacing.y;
    int i = 0;
    for (const auto& child : sceneObject().children()) {
        if (!placed(*child))
            continue;
        auto* rect = child->getComponent<RectTransform>();
        int col = i % cols, row = i / cols;
        rect->anchorMin = rect->anchorMax = {0.5f, 1};
        rect->pivot = {0.5f, 0.5f};
        rect->sizeDelta = cellSize;
        rect->anchoredPosition = {(col - (used - 1) * 0.5f) * stepX,
                                  -(paddingTop + row * stepY + cellSize.y * 0.5f)};
        ++i;
    }
}

void GridLayout::describe(FieldList& f) {
    f.add("cellSize", cellSize);
    f.add("spacing", spacing);
    f.add("columns", columns);
    f.add("paddingTop", paddingTop);
}

} // namespace engine
