#include "UiFixture.h"

#include "engine/ui/RichText.h"

using namespace engine;

namespace {
struct Labels : UiFixture {
    Text& make(const std::string& s, int size, Vector2 box = {600, 100}) {
        return ui::label(canvas(), "Label", s, {.size = box}, size, TextAnchor::MiddleLeft);
    }
    // The glyph quads of everything on the canvas.
    std::vector<ScreenQuad> glyphs() {
        std::vector<ScreenQuad> out;
        for (auto& q : ui().drawList())
            if (q.texture)
                out.push_back(q);
        return out;
    }
};
} // namespace

TEST_F(Labels, PreferredSizeFollowsTheFontSize) {
    ASSERT_NE(Font::builtin(), nullptr) << "the shipped font must be found";
    Text& t = make("Garage", 20);
    float w20 = t.preferredWidth(), h20 = t.preferredHeight();
    EXPECT_GT(w20, 40);
    EXPECT_LT(w20, 120);
    t.fontSize = 40;
    EXPECT_NEAR(t.preferredWidth() / w20, 2.0f, 0.02f);
    EXPECT_NEAR(t.preferredHeight() / h20, 2.0f, 0.02f);

    // Narrower than the text: it wraps onto more lines.
    t.text = "one two three four five six seven";
    float oneLine = t.preferredHeight();
    t.sceneObject().getComponent<RectTransform>()->sizeDelta = {120, 100};
    EXPECT_GE(t.preferredHeight(), 3 * oneLine - 0.01f);
    EXPECT_LE(t.preferredWidth(), 700);
}

TEST_F(Labels, TheGlyphAtlasHoldsAWhiteTexelBesideItsGlyphs) {
    // The UI's plain panels draw from it in the same draw as the text; the glyphs keep their
    // own coverage.
    Font::Atlas atlas = Font::builtin()->atlas(20);
    const Texture& t = *atlas.texture;
    ASSERT_TRUE(t.hasWhiteTexel());
    EXPECT_EQ(t.getPixelUV(t.whiteTexelUv.x, t.whiteTexelUv.y), Color::white());
    // An H's bars reach the bottom and top rows of its box; the rows just outside are the
    // packing's empty margin.
    const Font::Glyph& g = atlas.glyphs.at(U'H');
    const float texel = 1.0f / static_cast<float>(t.height());
    auto ink = [&](float v) {
        float most = 0;
        for (float u = g.uv.x; u < g.uv.x + g.uv.width; u += 0.5f / static_cast<float>(t.width()))
            most = std::max(most, t.getPixelUV(u, v).a);
        return most;
    };
    EXPECT_GT(ink(g.uv.y + 0.5f * texel), 0.2f);
    EXPECT_GT(ink(g.uv.y + g.uv.height - 0.5f * texel), 0.2f);
    EXPECT_EQ(ink(g.uv.y - 0.5f * texel), 0.0f);
    EXPECT_EQ(ink(g.uv.y + g.uv.height + 0.5f * texel), 0.0f);
}

TEST_F(Labels, ColourTagsStayInTheTextButAreDrawnAsColours) {
    const std::string s = "<color=green>Gameplay</color> <color=#FF0000>On</color>";
    Text& t = make(s, 24);
    t.color = Color::white();
    auto q = glyphs();
    EXPECT_EQ(t.text, s);
    ASSERT_EQ(q.size(), 10u); // "Gameplay" + "On", no tag characters
    EXPECT_EQ(q[0].color, Color::rgba8(0, 128, 0));
    EXPECT_EQ(q[8].color, Color::red());
    EXPECT_LT(q[0].rect.x, q[9].rect.x);

    // Things that only look like tags are drawn as they stand.
    t.text = "a < b <color=nope>c";
    EXPECT_EQ(glyphs().size(), 16u); // the unknown colour tag is text too
    EXPECT_EQ(stripRichText("<b>Bold</b> <i>x</i>"), "Bold x");
    t.supportRichText = false;
    t.text = "<b>x</b>";
    EXPECT_EQ(glyphs().size(), 8u);
}

TEST_F(Labels, AlignmentPlacesLinesInTheRectangle) {
    Text& t = make("Hi", 30, {400, 200}); // the rectangle spans x 440..840, y 260..460
    auto left = glyphs();
    t.alignment = TextAnchor::LowerRight;
    auto lowerRight = glyphs();
    ASSERT_EQ(left.size(), 2u);
    ASSERT_EQ(lowerRight.size(), 2u);
    EXPECT_NEAR(left[0].rect.x, 440, 4);
    EXPECT_NEAR(lowerRight[1].rect.x + lowerRight[1].rect.width, 840, 4);
    EXPECT_LT(lowerRight[0].rect.y, left[0].rect.y);
    EXPECT_GT(lowerRight[0].rect.y, 255);
}
