// A background piece that has dropped to -18.5 (inclusive) goes back to the top at x 0.
#include "game/minigame/ResetPosition.h"

#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

using namespace engine;
using game::minigame::ResetPosition;

TEST(ResetPosition, WrapsAtTheBottomEdgeInclusive) {
    // The -30 row shows that a piece is placed at 18.5 rather than lifted by a fixed 37, which
    // would leave it at 7.
    const struct {
        float y;
        bool wraps;
    } cases[] = {{-18.49f, false}, {-18.5f, true}, {-30.0f, true}};
    for (const auto& c : cases) {
        Runtime rt;
        SceneObject& piece = rt.createObject("Piece");
        piece.addComponent<ResetPosition>();
        // x and z start away from 0, so a wrap that moved y alone would fail.
        piece.transform().setPosition({-7, c.y, 3});
        rt.step(1.0f / 60);
        const Vector3 p = piece.transform().position();
        if (c.wraps)
            EXPECT_EQ(p, (Vector3{0, 18.5f, 0})) << c.y;
        else
            EXPECT_EQ(p, (Vector3{-7, c.y, 3})) << c.y;
    }
}
