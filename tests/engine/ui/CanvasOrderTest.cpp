// Root canvases draw and take touches by sorting order, equal orders in hierarchy order, and
// the order follows canvases that come, go or move in the hierarchy.
#include "UiFixture.h"

using namespace engine;

namespace {

// Both covers stretch over their whole canvas, so a single raycast tells which canvas is on top.
struct CanvasOrder : UiFixture {
    SceneObject* back = nullptr;
    SceneObject* front = nullptr;
    CanvasOrder() {
        ui::image(canvas(), "BackCover", {.stretch = true});
        back = canvasObject;
        front = &ui::canvas(rt, "Front");
        ui::image(*front, "FrontCover", {.stretch = true});
        step();
    }
    // Gives a name even when nothing is hit, so a failed check prints what was found instead of
    // reading through a null pointer.
    std::string topmost() {
        Graphic* g = ui().raycast({640, 360});
        return g ? g->sceneObject().name() : "nothing";
    }
};

TEST_F(CanvasOrder, FollowsSortingOrderThenHierarchyAsTheyChange) {
    EXPECT_EQ(topmost(), "FrontCover") << "equal orders: the later canvas on top";
    // No step follows this or the later changes of order, so the very next raycast has to see the
    // new order.
    front->transform().setSiblingIndex(0);
    EXPECT_EQ(topmost(), "BackCover") << "moved before the other";
    front->getComponent<Canvas>()->sortingOrder = 1;
    EXPECT_EQ(topmost(), "FrontCover") << "a higher sorting order wins";
    front->setActive(false);
    EXPECT_EQ(topmost(), "BackCover");
    front->setActive(true);
    front->getComponent<Canvas>()->sortingOrder = 0;
    back->getComponent<Canvas>()->sortingOrder = 2;
    EXPECT_EQ(topmost(), "BackCover");
    back->transform().setParent(&front->transform());
    EXPECT_EQ(topmost(), "BackCover") << "a nested canvas draws inside its parent, after it";
    rt.destroy(*back);
    step();
    EXPECT_EQ(topmost(), "FrontCover");
}

TEST_F(CanvasOrder, ACanvasKeptAcrossLoadsDrawsAfterTheScenesOwn) {
    // The two canvases have equal orders here and the back one was created first, so FrontCover
    // would still win without this call.
    rt.keepAcrossLoads(*back);
    EXPECT_EQ(topmost(), "BackCover") << "kept objects come after the active scene's";
}

} // namespace
