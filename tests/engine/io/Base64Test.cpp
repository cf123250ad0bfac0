/*
 * Checks base64 in both directions against known pairs, and that decoding refuses malformed text
 * with an empty result.
 */
#include "engine/io/Base64.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::uint8_t> bytesOf(std::string_view s) {
    return {s.begin(), s.end()};
}

// Lengths 0 to 6 meet every padding twice: one byte left over gives two signs, two give one, none
// gives none.
TEST(Base64, EncodesAndDecodesStandardVectors) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, text] : cases) {
        EXPECT_EQ(engine::base64::encode(bytesOf(plain)), text);
        const auto decoded = engine::base64::decode(text);
        ASSERT_TRUE(decoded) << text;
        EXPECT_EQ(*decoded, bytesOf(plain)) << text;
    }
    // Both symbols beyond the letters and digits, and bytes above 127.
    const std::vector<std::uint8_t> high = {0xfb, 0xff, 0xbf};
    // In groups of six bits the bytes read 62, 63, 62, 63.
    EXPECT_EQ(engine::base64::encode(high), "+/+/");
    EXPECT_EQ(engine::base64::decode("+/+/"), high);
}

TEST(Base64, RejectsTextThatIsNotBase64) {
    // Mostly near misses of the valid "AQ==": padding short, misplaced or followed by more text.
    for (const char* text : {"A", "AQ=", "AQ", "A===", "====", "=AQ=", "AQ=A", "AQ==AQ==", "AQ-_",
                             "AQ\n=", " AQ==", "not base64!"})
        EXPECT_FALSE(engine::base64::decode(text)) << '"' << text << '"';
}

} // namespace
