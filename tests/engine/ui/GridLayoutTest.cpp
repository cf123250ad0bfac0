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

TEST(GridLayoutTest, ShrinkToFitKeepsEveryChildInsideTheRectangle) {
    // A 400 x 220 panel of 100-unit cells in 3 columns: six fit as they are; twelve would take
    // four rows, and fit largest in three rows of four (220 / 320 of the size).
    struct Case {
        int children;
        int columnsUsed;
        float cell;
    };
    for (const Case c : {Case{6, 3, 100}, Case{12, 4, 68.75f}}) {
        Runtime rt;
        SceneObject& panel = rt.createObject("Panel");
        panel.addComponent<RectTransform>().sizeDelta = {400, 220};
        auto& grid = panel.addComponent<GridLayout>();
        grid.cellSize = {100, 100};
        grid.spacing = {10, 10};
        grid.columns = 3;
        grid.shrinkToFit = true;
        std::vector<RectTransform*> cells;
        for (int i = 0; i < c.children; ++i)
            cells.push_back(
                &panel.createChild("Cell" + std::to_string(i)).addComponent<RectTransform>());
        rt.step(1.0f / 60);

        for (const RectTransform* cell : cells) {
            EXPECT_NEAR(cell->sizeDelta.x, c.cell, 1e-3f) << c.children;
            EXPECT_NEAR(cell->sizeDelta.y, c.cell, 1e-3f) << c.children;
            const Vector2 p = cell->anchoredPosition; // from the top centre of the panel
            EXPECT_GE(p.x - c.cell / 2, -200.001f) << c.children;
            EXPECT_LE(p.x + c.cell / 2, 200.001f) << c.children;
            EXPECT_LE(p.y + c.cell / 2, 0.001f) << c.children;
            EXPECT_GE(p.y - c.cell / 2, -220.001f) << c.children;
        }
        EXPECT_FLOAT_EQ(cells[c.columnsUsed - 1]->anchoredPosition.y, cells[0]->anchoredPosition.y);
        EXPECT_LT(cells[c.columnsUsed]->anchoredPosition.y, cells[0]->anchoredPosition.y)
            << c.children << " children start a second row after " << c.columnsUsed;
    }
}
