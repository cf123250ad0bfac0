// Base64 text (standard alphabet, "=" padding, no line breaks) for byte blocks kept in
// stored preferences.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::base64 {

/// Encodes bytes as padded Base64 text.
std::string encode(std::span<const std::uint8_t> bytes);

/// Decodes padded Base64 text. Returns nothing when the text is not Base64: a character
/// outside the alphabet, a length that is not a multiple of 4, or misplaced padding.
/// The empty text decodes to an empty block.
std::optional<std::vector<std::uint8_t>> decode(std::string_view text);

} // namespace engine::base64
