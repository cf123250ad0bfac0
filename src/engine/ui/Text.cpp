/*
 * Lays out a label's text in its rectangle and turns it into textured quads. populate asks layout
 * for glyph positions; layout returns its cached result or, when an input differs, has compute
 * parse the tags, break the lines and align them. Positions are in local units from the
 * rectangle's lower left corner, y upwards; only populate brings in screen scale and atlas pixels.
 * The preferred size calls run compute into a layout of their own, which spares the cache, but
 * every run shares the scratch buffers chars_, codePoints_, lines_ and pos_.
 */
#include "engine/ui/Text.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Indexed by the TextAnchor value. compute takes the column as value % 3 and the row as value / 3,
// so this order and the enum's must agree.
const char* kAnchorNames[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                              "MiddleLeft", "MiddleCenter", "MiddleRight",
                              "LowerLeft",  "LowerCenter",  "LowerRight"};

} // namespace

void Text::describe(FieldList& f) {
    f.add("text", text);
    f.add("font", font);
    f.addComputed(
        "fontStyle", FieldKind::String,
        [this] { return json::quote(fontStyle == FontStyle::Bold ? "Bold" : "Normal"); },
        [this](std::string_view s) {
            if (s != "Bold" && s != "Normal")
                return false;
            fontStyle = s == "Bold" ? FontStyle::Bold : FontStyle::Normal;
            return true;
        });
    f.add("fontSize", fontSize);
    f.add("lineSpacing", lineSpacing);
    f.add("supportRichText", supportRichText);
    f.addComputed(
        "alignment", FieldKind::String,
        [this] { return json::quote(kAnchorNames[static_cast<int>(alignment)]); },
        [this](std::string_view s) {
            for (int i = 0; i < 9; ++i)
                if (s == kAnchorNames[i]) {
                    alignment = static_cast<TextAnchor>(i);
                    return true;
                }
            return false;
        });
    f.add("wrap", wrap);
    f.add("color", color);
    f.add("material", material);
    f.add("raycastTarget", raycastTarget);
}

FontPtr Text::regularFont() const {
    if (font)
        return font;
    return Font::builtin(fontStyle == FontStyle::Bold);
}

// With a custom font this equals regularFont(), which populate checks to avoid asking for a second
// atlas.
FontPtr Text::boldFont() const {
    if (font)
        return font; // a custom font has no bold face of its own here
    return Font::builtin(true);
}

std::u32string Text::shownCharacters() const {
    std::u32string out;
    for (const auto& c : parseRichText(text, supportRichText))
        out.push_back(c.cp);
    return out;
}

// Works from the key and not from the label's fields: an input missing from LayoutKey would leave
// layout returning a stale result. No regular font, or a size of 0 or less, gives an empty layout;
// empty text still counts as one line.
void Text::compute(const LayoutKey& k, Layout& out) const {
    out.glyphs.clear();
    out.lines = 0;
    out.width = out.height = 0;
    if (!k.regular || k.fontSize <= 0)
        return;
    const float size = static_cast<float>(k.fontSize);
    parseRichText(k.text, k.rich, chars_, codePoints_);
    const std::vector<StyledChar>& chars = chars_;
    const std::size_t n = chars.size();
    auto fontOf = [&](std::size_t i) -> const Font& {
        return (chars[i].bold && k.bold) ? *k.bold : *k.regular;
    };
    auto advanceOf = [&](std::size_t i) { return fontOf(i).advance(chars[i].cp, size); };
    auto kernBefore = [&](std::size_t i, std::size_t lineStart) {
        // No kerning at the start of a line or between a bold and a regular character, which may
        // come from different fonts.
        if (i <= lineStart || chars[i - 1].bold != chars[i].bold)
            return 0.0f;
        return fontOf(i).kerning(chars[i - 1].cp, chars[i].cp, size);
    };

    std::vector<LineSpan>& lines = lines_;
    lines.clear();
    std::vector<float>& pos = pos_;
    pos.assign(n, 0.0f);
    const float maxWidth = k.size.x;
    std::size_t lineStart = 0;
    std::ptrdiff_t lastSpace = -1;
    float x = 0;
    for (std::size_t i = 0; i < n; ++i) {
        char32_t cp = chars[i].cp;
        if (cp == U'\n') {
            // The newline belongs to no line; text that ends in one gets an empty last line.
            lines.push_back({lineStart, i});
            lineStart = i + 1;
            x = 0;
            lastSpace = -1;
            continue;
        }
        float kern = kernBefore(i, lineStart);
        float a = advanceOf(i);
        // A space never triggers a break, so spaces may hang past the edge, and i > lineStart
        // keeps at least one character on a line however narrow the box. The tolerance stops
        // rounding errors from wrapping text that fits exactly.
        if (k.wrap && maxWidth > 0 && cp != U' ' && i > lineStart &&
            x + kern + a > maxWidth + 1e-3f) {
            // Break after the last space of the line, or inside a word too long for it.
            if (lastSpace >= static_cast<std::ptrdiff_t>(lineStart)) {
                // With unkerned glyphs 10 wide and a width of 50, the second b of "aaa bbb" would
                // end at 60: this line becomes 0 to 3, the space at 3 is left out, and the next
                // line starts at 4.
                lines.push_back({lineStart, static_cast<std::size_t>(lastSpace)});
                lineStart = static_cast<std::size_t>(lastSpace) + 1;
            } else {
                lines.push_back({lineStart, i});
                lineStart = i;
            }
            lastSpace = -1;
            x = 0;
            // Characters already placed after the break move to the new line: in that example the
            // first b returns to 0 and x to 10 before the second b is placed.
            for (std::size_t j = lineStart; j < i; ++j) {
                pos[j] = x + kernBefore(j, lineStart);
                x = pos[j] + advanceOf(j);
            }
            // i may now be the first of its line, where kerning is 0.
            kern = kernBefore(i, lineStart);
        }
        pos[i] = x + kern;
        x = pos[i] + a;
        if (cp == U' ')
            lastSpace = static_cast<std::ptrdiff_t>(i);
    }
    lines.push_back({lineStart, n});

    const float lineH = k.regular->lineHeight(size) * k.lineSpacing;
    const float asc = k.regular->ascent(size), desc = k.regular->descent(size);
    const int h = static_cast<int>(k.alignment) % 3, v = static_cast<int>(k.alignment) / 3;
    out.lines = static_cast<int>(lines.size());
    out.height = lineH * out.lines;
    const float H = k.size.y;
    // The upper edge of the text block: for H = 100 and a height of 40 it is 100, 70 or 40. A
    // block taller than the box runs over its edges.
    const float top = v == 0 ? H : v == 1 ? H - (H - out.height) * 0.5f : out.height;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const LineSpan& L = lines[li];
        float width = 0;
        // Trailing spaces are left out of the width, so centred and right-aligned lines are placed
        // by their visible part.
        for (std::size_t j = L.end; j > L.begin; --j)
            if (chars[j - 1].cp != U' ') {
                width = pos[j - 1] + advanceOf(j - 1);
                break;
            }
        out.width = std::max(out.width, width);
        const float x0 = h == 0 ? 0 : h == 1 ? (k.size.x - width) * 0.5f : k.size.x - width;
        // Line height beyond ascent and descent is split evenly above and below, with descent
        // taken as negative: for lineH 20, asc 15 and desc -3 the baseline lies 1 + 15 = 16 below
        // the line's top.
        const float baseline =
            top - static_cast<float>(li) * lineH - (lineH - (asc - desc)) * 0.5f - asc;
        for (std::size_t j = L.begin; j < L.end; ++j) {
            const StyledChar& c = chars[j];
            // Spaces and control characters have had their advance counted in pos and need no
            // glyph.
            if (c.cp == U' ' || c.cp < 0x20)
                continue;
            out.glyphs.push_back({c.cp, {x0 + pos[j], baseline}, c.bold, c.hasColor, c.color});
        }
    }
}

// The result refers to the single cached layout; a later call with other inputs overwrites it.
const Text::Layout& Text::layout(Vector2 size, bool wrapLines) {
    FontPtr regular = regularFont(), bold = boldFont();
    // Compared in place, so a label that did not change costs no copy of its text.
    const bool same = hasCache_ && key_.text == text && key_.regular == regular &&
                      key_.bold == bold && key_.fontSize == fontSize &&
                      key_.lineSpacing == lineSpacing && key_.rich == supportRichText &&
                      key_.alignment == alignment && key_.wrap == wrapLines && key_.size == size;
    if (!same) {
        // Field by field, so the key's text keeps its buffer.
        key_.text = text;
        key_.regular = std::move(regular);
        key_.bold = std::move(bold);
        key_.fontSize = fontSize;
        key_.lineSpacing = lineSpacing;
        key_.rich = supportRichText;
        key_.alignment = alignment;
        key_.wrap = wrapLines;
        key_.size = size;
        compute(key_, cached_);
        hasCache_ = true;
    }
    return cached_;
}

float Text::preferredWidth() {
    // With wrapping off, the result is the widest line between newlines; alignment does not affect
    // it.
    LayoutKey k{text,
                regularFont(),
                boldFont(),
                fontSize,
                lineSpacing,
                supportRichText,
                TextAnchor::UpperLeft,
                false,
                {0, 0}};
    Layout out;
    compute(k, out);
    return out.width;
}

float Text::preferredHeight() {
    float width = 0;
    if (auto* rt = sceneObject().getComponent<RectTransform>())
        width = rt->rect().width;
    // Without a RectTransform, or at zero width, the text is measured unwrapped. The box height of
    // 0 does no harm, as out.height comes from the line count and line height.
    LayoutKey k{text,
                regularFont(),
                boldFont(),
                fontSize,
                lineSpacing,
                supportRichText,
                TextAnchor::UpperLeft,
                wrap && width > 0,
                {width, 0}};
    Layout out;
    compute(k, out);
    return out.height;
}

void Text::populate(const UiGeometry& g, Color tint, std::vector<ScreenQuad>& out) {
    if (text.empty() || fontSize <= 0)
        return;
    const Layout& L = layout({g.local.width, g.local.height}, wrap);
    if (L.glyphs.empty())
        return;
    FontPtr reg = regularFont(), bold = boldFont();
    // The atlas is chosen by the size on screen: font size 20 at scale 1.5 asks for 30 pixels.
    int px = static_cast<int>(std::lround(static_cast<float>(fontSize) * g.scale()));
    if (px < 1)
        return;
    const Font::Atlas& ra = reg->atlas(px);
    const Font::Atlas* ba = nullptr;
    const Color base = drawColor(tint);
    const bool snap = std::abs(g.axisX.y) < 1e-6f && g.axisX.x > 0; // unturned, unmirrored
    for (const auto& pg : L.glyphs) {
        const Font::Atlas* a = &ra;
        if (pg.bold && bold != reg) {
            // Fetched at the first bold glyph, so text without bold asks for one atlas only.
            if (!ba)
                ba = &bold->atlas(px);
            a = ba;
        }
        auto it = a->glyphs.find(pg.cp);
        if (it == a->glyphs.end() || it->second.box.width <= 0)
            continue;
        // Converts atlas pixels to local units: with fontSize 20 and pixelSize 30, a box 15 wide
        // covers 10 units.
        const float k = static_cast<float>(fontSize) / static_cast<float>(a->pixelSize);
        const Rect& b = it->second.box;
        Rect r{g.local.x + pg.pen.x + b.x * k, g.local.y + pg.pen.y + b.y * k, b.width * k,
               b.height * k};
        ScreenQuad q = g.quad(r, it->second.uv);
        // Only upright text moves to whole pixels; on turned text, rounding each glyph would push
        // letters off their common baseline.
        if (snap) {
            q.rect.x = std::round(q.rect.x);
            q.rect.y = std::round(q.rect.y);
        }
        q.texture = a->texture;
        // A tag's colour replaces the label's red, green and blue but is still tinted, and its
        // alpha is multiplied by the base alpha, so it fades with the label.
        q.color = pg.hasColor ? Color(pg.color.r * tint.r, pg.color.g * tint.g, pg.color.b * tint.b,
                                      pg.color.a * base.a)
                              : base;
        out.push_back(std::move(q));
    }
}

} // namespace engine
