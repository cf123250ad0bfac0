// Rich text: the colour, bold and italic tags the game writes in labels and log lines
// ("<color=green>Gameplay State</color>", "<color=#FF8800>..</color>", <b>, <i>, <size=..>).
// Labels keep their text with the tags; drawing reads it through parseRichText, which
// turns tags into styles and drops them from the glyphs. Text that only looks like a tag
// ("a < b") is drawn as it stands.
#pragma once

#include "engine/core/Math.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct StyledChar {
    char32_t cp = 0;
    bool hasColor = false; // inside a colour tag: `color` replaces the label's colour
    Color color;
    bool bold = false;
};

/// UTF-8 to code points; malformed bytes become U+FFFD.
std::u32string decodeUtf8(std::string_view s);
/// The same into `out` (replaced; its capacity is reused).
void decodeUtf8(std::string_view s, std::u32string& out);
/// Code points to UTF-8.
std::string encodeUtf8(std::u32string_view s);

/// The characters to draw, with their styles. With `rich` false every character is drawn.
std::vector<StyledChar> parseRichText(std::string_view utf8, bool rich = true);
/// The same into `out` (replaced), with `scratch` for the code points: a label laid out again
/// reuses both buffers, so it allocates nothing once they have grown to its text.
void parseRichText(std::string_view utf8, bool rich, std::vector<StyledChar>& out,
                   std::u32string& scratch);
/// The text without its tags.
std::string stripRichText(std::string_view utf8);
/// "#RRGGBB", "#RRGGBBAA" or one of the colour names the tags accept ("green", "red"...).
bool parseTagColor(std::string_view text, Color& out);

} // namespace engine
