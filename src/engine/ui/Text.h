// Text: a label drawn with the shipped font. fontSize is in canvas units; the glyphs are
// baked at the pixel size the canvas scale asks for, so text stays sharp on any screen.
// Rich-text tags are kept in `text` exactly as written and drawn as styles.
// Lines wrap at the rectangle's width (horizontalOverflow Wrap) and are aligned within it.
#pragma once

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

#include <string>

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class FontStyle { Normal, Bold };

class Text : public Graphic {
    VQ_COMPONENT(Text)
public:
    Text() { color = Color(0.196f, 0.196f, 0.196f, 1); }
    void describe(FieldList& f) override;
    void populate(const UiGeometry& g, Color tint, std::vector<ScreenQuad>& out) override;

    std::string text;
    /// nullptr: the shipped DejaVu Sans (Bold with fontStyle Bold).
    FontPtr font;
    FontStyle fontStyle = FontStyle::Normal;
    int fontSize = 14;
    float lineSpacing = 1.0f;
    bool supportRichText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// false: lines run past the rectangle instead of wrapping.
    bool wrap = true;

    /// Width of the longest line, unwrapped, in canvas units.
    float preferredWidth();
    /// Height of all lines wrapped at the current width, in canvas units.
    float preferredHeight();
    /// The characters that are drawn (tags removed), in order.
    std::u32string shownCharacters() const;

    struct PlacedGlyph {
        char32_t cp;
        Vector2 pen; // baseline position relative to the rectangle's bottom-left corner
        bool bold;
        bool hasColor;
        Color color;
    };
    struct Layout {
        std::vector<PlacedGlyph> glyphs;
        int lines = 0;
        float width = 0; // the longest line
        float height = 0;
    };
    /// Lays the text out in a rectangle of `size` (cached until something changes).
    const Layout& layout(Vector2 size, bool wrapLines);

private:
    struct LayoutKey {
        std::string text;
        FontPtr regular, bold;
        int fontSize = 0;
        float lineSpacing = 0;
        bool rich = false;
        TextAnchor alignment{};
        bool wrap = false;
        Vector2 size;
        bool operator==(const LayoutKey&) const = default;
    };
    FontPtr regularFont() const;
    FontPtr boldFont() const;
    /// Lays `k` out into `out` (replaced; its glyph buffer and the scratch buffers below are
    /// reused, so a label whose number changes every frame allocates nothing).
    void compute(const LayoutKey& k, Layout& out) const;

    struct LineSpan {
        std::size_t begin, end;
    };
    LayoutKey key_;
    Layout cached_;
    bool hasCache_ = false;
    mutable std::vector<StyledChar> chars_;
    mutable std::u32string codePoints_;
    mutable std::vector<LineSpan> lines_;
    mutable std::vector<float> pos_;
};

} // namespace engine
