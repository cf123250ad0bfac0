// The workshop's pictures: enough of them, clear round their shapes, and decals that keep
// their own colours while brushes are white shapes for the picker to tint.
#include "content/paint/PaintPictures.h"

#include "engine/core/Resources.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Builds both picture sets in a bare Resources and samples their textures on coarse grids, naming
// the sprite when a check fails. Corners are checked for both sets, then whiteness for brushes and
// colour for decals. At the end the same Resources is asked again, and the first brush must be the
// very same object.
TEST(PaintPicturesTest, BrushesAreWhiteMasksAndDecalsAreColouredOnClearGround) {
    Resources res;
    auto brushes = content::paintBrushes(res);
    auto decals = content::paintDecals(res);
    ASSERT_GE(brushes.size(), 6u);
    ASSERT_GE(decals.size(), 8u);
    for (const auto& set : {brushes, decals})
        for (const SpritePtr& s : set) {
            SCOPED_TRACE(s->name());
            const Texture& t = *s->texture();
            EXPECT_EQ(t.getPixel(0, 0).a, 0) << "the corner is clear";
            EXPECT_EQ(t.getPixel(t.width() - 1, t.height() - 1).a, 0);
        }
    for (const SpritePtr& s : brushes) {
        const Texture& t = *s->texture();
        // Red is compared on clear pixels too, so the colour stored under zero alpha must also be
        // white.
        for (int y = 0; y < t.height(); y += 7)
            for (int x = 0; x < t.width(); x += 7)
                ASSERT_EQ(t.getPixel(x, y).r, 1.0f) << s->name() << " is white throughout";
    }
    for (const SpritePtr& s : decals) {
        const Texture& t = *s->texture();
        int coloured = 0;
        for (int y = 0; y < t.height(); y += 5)
            for (int x = 0; x < t.width(); x += 5) {
                Color c = t.getPixel(x, y);
                // Equal channels make a grey, so a sample counts when it is nearly opaque and at
                // least two channels differ.
                coloured += c.a > 0.9f && (c.r != c.g || c.g != c.b);
            }
        EXPECT_GT(coloured, 20) << s->name() << " has colours of its own";
    }
    EXPECT_EQ(content::paintBrushes(res).front(), brushes.front()) << "drawn once, then kept";
}

} // namespace
