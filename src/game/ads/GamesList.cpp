/*
 * Reads the games list text into checked values for its callers. A bad document is reported by
 * parse itself, while childText and parseDecimal return nothing silently, leaving the caller to
 * word the warning.
 */
#include "game/ads/GamesList.h"

#include "engine/core/Log.h"

#include <charconv>
#include <limits>

namespace game::gameslist {

namespace {

std::string_view trim(std::string_view s) {
    constexpr std::string_view kSpace = " \t\r\n";
    std::size_t first = s.find_first_not_of(kSpace);
    // All-blank text has no first character to cut from, so it returns empty before the substr
    // arithmetic.
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

} // namespace

void warn(std::string_view what) {
    engine::log::warning("Games list: " + std::string(what));
}

std::optional<engine::XmlDocument> parse(std::string_view text) {
    engine::XmlParseResult parsed = engine::XmlDocument::parse(text);
    if (!parsed) {
        warn("not a valid XML file (" + parsed.error + ")");
        return std::nullopt;
    }
    std::string root = parsed.document.documentElement().name();
    if (root != "Oyunlar") {
        warn("the root element is \"" + root + "\", not \"Oyunlar\"");
        return std::nullopt;
    }
    return std::move(parsed.document);
}

// A child that exists but is blank gives an empty string, which callers can tell from a missing
// one.
std::optional<std::string> childText(const engine::XmlNode& node, std::size_t index) {
    engine::XmlNode child = node.childAt(index);
    if (!child)
        return std::nullopt;
    return std::string(trim(child.text()));
}

std::optional<int> parseDecimal(std::string_view text) {
    text = trim(text);
    // from_chars rejects a leading plus, so one is removed: "+4" reads as 4. "+-4" keeps its plus
    // and fails.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The end check refuses partial reads: "4.5" stops at the dot with value 4.
    if (text.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

} // namespace game::gameslist
