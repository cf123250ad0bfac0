// The grid layout: cells in sibling order, rows from the top, the block centred, and only
// children that are shown and not being destroyed take a cell.
#include "engine/ui/GridLayout.h"

#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(GridLayoutTest, CellsRunRowByRowFromTheTopInACentredBlock) {
    Runtime rt;
    SceneObject& panel = rt.createObject("Panel");
    panel.addComponent<RectTransform>();
    auto& grid = panel.addComponent<GridLayout>();
    grid.cellSize = {100, 50};
    grid.spacing = {10, 20};
    grid.columns = 3;
    grid.paddingTop = 5;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 6; ++i)
        cells.push_back(
            &panel.createChild("Cell" + std::to_string(i)).addComponent<RectTransform>());
    cells[1]->sceneObject().setActive(false);
    rt.destroy(cells[5]->sceneObject());
    rt.step(1.0f / 60);

    // Shown: cells 0, 2, 3 (first row) and 4 (second row).
    EXPECT_EQ(cells[0]->anchoredPosition, Vector2(-110, -30));
    EXPECT_EQ(cells[2]->anchoredPosition, Vector2(0, -30));
    EXPECT_EQ(cells[3]->anchoredPosition, Vector2(110, -30));
    EXPECT_EQ(cells[4]->anchoredPosition, Vector2(-110, -100));
    EXPECT_EQ(cells[4]->sizeDelta, Vector2(100, 50));
    EXPECT_EQ(cells[4]->anchorMin, Vector2(0.5f, 1));

    cells[3]->sceneObject().setActive(false);
    cells[4]->sceneObject().setActive(false);
    rt.step(1.0f / 60);
    EXPECT_EQ(cells[0]->anchoredPosition, Vector2(-55, -30)) << "two cells centre as a pair";
    EXPECT_EQ(cells[2]->anchoredPosition, Vector2(55, -30));
}
