/*
 * Converts between bytes and padded Base64 text, three bytes to four characters. Both directions
 * work from one alphabet string, and the reverse table is built from it at compile time, so the
 * two cannot drift apart. Decoding checks each character as it goes and drops what it has gathered
 * at the first bad one.
 */
#include "engine/io/Base64.h"

#include <array>

namespace engine::base64 {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> makeReverse() {
    std::array<std::int8_t, 256> table{};
    // Characters outside the alphabet keep -1, '=' among them; 0 could not mark them, since it is
    // the value of 'A'.
    for (auto& v : table)
        v = -1;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}

constexpr std::array<std::int8_t, 256> kReverse = makeReverse();

} // namespace

std::string encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    // One byte left over fills two characters, the second topped up with four zero bits: 0x4D
    // gives "TQ==".
    if (rest == 1) {
        const std::uint32_t v = bytes[i] << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> decode(std::string_view text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::size_t padding = 0;
    // A non-empty text has at least 4 characters here, so looking at the last but one stays in
    // range.
    if (!text.empty() && text.back() == '=')
        padding = text[text.size() - 2] == '=' ? 2 : 1;

    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const std::size_t symbols = last ? 4 - padding : 4;
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            v <<= 6;
            if (k >= symbols)
                continue; // padding, already checked to sit at the very end
            // Only the counted padding is skipped above, so any other '=' fails here: "TQ==TQ=="
            // stops in its first group, "A===" at its second character.
            const std::int8_t d = kReverse[static_cast<unsigned char>(text[i + k])];
            if (d < 0)
                return std::nullopt;
            v |= static_cast<std::uint32_t>(d);
        }
        out.push_back(static_cast<std::uint8_t>(v >> 16));
        if (symbols > 2)
            out.push_back(static_cast<std::uint8_t>(v >> 8));
        if (symbols > 3)
            out.push_back(static_cast<std::uint8_t>(v));
    }
    return out;
}

} // namespace engine::base64
