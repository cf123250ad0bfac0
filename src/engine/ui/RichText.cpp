/*
 * Turns tagged UTF-8 label text into styled characters, and back into plain UTF-8. Bytes are first
 * decoded to code points; one left-to-right pass then offers each '<' to matchTag, which either
 * consumes the whole tag and updates the running style state, or leaves the '<' to be drawn as
 * text. That state lives for one parse, so tags left open end with the string. stripRichText runs
 * the same pass and encodes what remains.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace engine {

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    decodeUtf8(s, out);
    return out;
}

void decodeUtf8(std::string_view s, std::u32string& out) {
    out.clear();
    // Each code point uses up at least one byte, so the byte count bounds the output and the loop
    // never has to grow the buffer.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the sequence length; 0 marks a stray continuation byte or
        // an invalid lead. For E2 82 AC, E2 >> 4 is 14, so three bytes, and the payload bits 2, 2
        // and 2C join to 0x20AC.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // The second test catches a sequence cut off by the end of the text, which keeps s[i + k]
        // below in range.
        if (len == 0 || i + len > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // One byte is skipped, not the whole sequence, so the byte that broke it is read again as
        // a possible start: E2 41 gives U+FFFD and then 'A'.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
}

// The value picks one to four bytes, with six payload bits in each byte after the first: 0xE9
// becomes C3 A9.
std::string encodeUtf8(std::u32string_view s) {
    std::string out;
    for (char32_t cp : s) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

namespace {

struct NamedColor {
    const char* name;
    unsigned rgb;
};
// The colour names rich-text tags accept.
constexpr NamedColor kNames[] = {
    {"aqua", 0x00ffff},    {"black", 0x000000},    {"blue", 0x0000ff},      {"brown", 0xa52a2a},
    {"cyan", 0x00ffff},    {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff},   {"green", 0x008000},
    {"grey", 0x808080},    {"gray", 0x808080},     {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},
    {"magenta", 0xff00ff}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
    {"orange", 0xffa500},  {"purple", 0x800080},   {"red", 0xff0000},       {"silver", 0xc0c0c0},
    {"teal", 0x008080},    {"white", 0xffffff},    {"yellow", 0xffff00},
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
}

// Matches a tag at s[i] ('<'); on success sets `len` and applies it to the style stacks.
struct Styles {
    // Innermost colour last, so that closing a tag brings back the colour around it.
    std::vector<Color> colors;
    // Depth of open bold tags; nested pairs do not end bold early.
    int bold = 0;
};

bool matchTag(std::u32string_view s, std::size_t i, std::size_t& len, Styles& st) {
    // With no '>' in the rest of the text, as in "a < b", the '<' is plain text.
    std::size_t close = s.find(U'>', i);
    if (close == std::u32string_view::npos)
        return false;
    std::string tag;
    for (std::size_t k = i + 1; k < close; ++k) {
        // No accepted tag holds a character beyond ASCII, so the narrowing cast below loses
        // nothing.
        if (s[k] > 0x7f)
            return false;
        tag.push_back(static_cast<char>(s[k]));
    }
    // Counts both brackets. It is set before the tag is recognised, so callers may use it only
    // when the result is true.
    len = close - i + 1;
    std::string low = tag;
    std::transform(low.begin(), low.end(), low.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (low.rfind("color=", 0) == 0) {
        std::string value = tag.substr(6);
        // One pair of matching quotes is removed; the size test keeps a lone quote from being
        // taken for both ends.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        Color c;
        // An unreadable colour fails the match, so the whole tag appears in the label as text.
        if (!parseTagColor(value, c))
            return false;
        st.colors.push_back(c);
        return true;
    }
    // A closing tag with nothing open is consumed without effect; the same goes for bold below.
    if (low == "/color") {
        if (!st.colors.empty())
            st.colors.pop_back();
        return true;
    }
    if (low == "b") {
        ++st.bold;
        return true;
    }
    if (low == "/b") {
        st.bold = std::max(0, st.bold - 1);
        return true;
    }
    // Italic and size tags are accepted and dropped: labels draw them upright, at their size.
    if (low == "i" || low == "/i" || low == "/size")
        return true;
    if (low.rfind("size=", 0) == 0) {
        int v = 0;
        auto r = std::from_chars(low.data() + 5, low.data() + low.size(), v);
        // The number must be an integer that reaches up to the '>': "size=20" vanishes from the
        // text, while "size=1.5" or "size=" is drawn as it stands.
        return r.ec == std::errc() && r.ptr == low.data() + low.size();
    }
    return false;
}

} // namespace

// Names and hex digits match in either letter case. When the result is false, `out` keeps its
// former value.
bool parseTagColor(std::string_view text, Color& out) {
    if (!text.empty() && text[0] == '#') {
        std::string_view hex = text.substr(1);
        if (hex.size() != 6 && hex.size() != 8)
            return false;
        // Alpha stays 255 unless eight digits are given; "FF8800" fills the first three slots with
        // 255, 136 and 0.
        int v[4] = {0, 0, 0, 255};
        for (std::size_t k = 0; k < hex.size(); k += 2) {
            int hi = hexDigit(hex[k]), lo = hexDigit(hex[k + 1]);
            if (hi < 0 || lo < 0)
                return false;
            v[k / 2] = hi * 16 + lo;
        }
        out = Color::rgba8(v[0], v[1], v[2], v[3]);
        return true;
    }
    std::string low(text);
    std::transform(low.begin(), low.end(), low.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& n : kNames)
        if (low == n.name) {
            out = Color::rgba8((n.rgb >> 16) & 0xff, (n.rgb >> 8) & 0xff, n.rgb & 0xff);
            return true;
        }
    return false;
}

std::vector<StyledChar> parseRichText(std::string_view utf8, bool rich) {
    std::vector<StyledChar> out;
    std::u32string scratch;
    parseRichText(utf8, rich, out, scratch);
    return out;
}

void parseRichText(std::string_view utf8, bool rich, std::vector<StyledChar>& out,
                   std::u32string& scratch) {
    decodeUtf8(utf8, scratch);
    const std::u32string& s = scratch;
    out.clear();
    out.reserve(s.size());
    Styles st;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t len = 0;
        // A matched tag emits nothing, so positions in `out` do not correspond to positions in the
        // source text.
        if (rich && s[i] == U'<' && matchTag(s, i, len, st)) {
            i += len;
            continue;
        }
        StyledChar c;
        c.cp = s[i];
        c.bold = st.bold > 0;
        if (!st.colors.empty()) {
            c.hasColor = true;
            c.color = st.colors.back();
        }
        out.push_back(c);
        ++i;
    }
}

std::string stripRichText(std::string_view utf8) {
    std::u32string plain;
    for (const auto& c : parseRichText(utf8, true))
        plain.push_back(c.cp);
    return encodeUtf8(plain);
}

} // namespace engine
