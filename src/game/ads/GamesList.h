// The studio's games list, "/Oyunlar.xml" on the studio's web server: the format's reading
// rules, shared by the three components that fetch it (ad frequency, games panel, last-game
// promotion).
//
// Each component downloads the list as its connectivity check and keeps the text it got;
// the next frame its reader parses that same text. So the list is fetched once per check, a
// read can never see a different file than its check did, and no frame waits on the network.
//
// Reading rules, decided here once:
//   - children are taken by position among the element's child elements; comments, white
//     space and stray text between them do not count, so the studio's indented file and one
//     saved with a byte-order mark or CRLF line ends read alike;
//   - a child's value is its whole text content without surrounding white space;
//   - anything the reader needs and does not find (not XML, a missing child, no "SonOyun", a
//     frequency that is not a decimal integer) is one warning line starting "Games list: ",
//     and the reader keeps what it had.
#pragma once

#include "engine/net/Xml.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace game::gameslist {

/// The parsed list; nothing, after one warning line, when `text` is not an XML document
/// with the root element "Oyunlar".
std::optional<engine::XmlDocument> parse(std::string_view text);
/// Child `index` of `node` (by position among its child elements) as trimmed text; nothing
/// when the element has fewer children.
std::optional<std::string> childText(const engine::XmlNode& node, std::size_t index);
/// A decimal integer with an optional sign and surrounding white space; nothing for
/// anything else ("four", "4.5", "", a number past the int range).
std::optional<int> parseDecimal(std::string_view text);
/// Writes "Games list: " + `what` as a warning.
void warn(std::string_view what);

} // namespace game::gameslist
