// Whole-word numbers as scripts, field setters and `velqor prefs` read them: the same words
// are numbers on every build, and nothing but a plain finite decimal is.
#include "engine/core/Words.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace {

TEST(WordsTest, FloatWordsThatAreNumbers) {
    const struct {
        const char* word;
        float value;
    } cases[] = {{"1.5", 1.5f},     {"-2", -2.0f},    {"+3", 3.0f}, {"1e3", 1000.0f},
                 {"2.5E-1", 0.25f}, {".5", 0.5f},     {"5.", 5.0f}, {"-0.125", -0.125f},
                 {"0", 0.0f},       {"1e+2", 100.0f}, {"007", 7.0f}};
    for (const auto& c : cases) {
        float v = -99;
        EXPECT_TRUE(engine::parseFloatWord(c.word, v)) << c.word;
        EXPECT_FLOAT_EQ(v, c.value) << c.word;
    }
    // A long word of digits is still one number.
    float v = 0;
    EXPECT_TRUE(engine::parseFloatWord("1." + std::string(80, '0') + "1", v));
    EXPECT_FLOAT_EQ(v, 1.0f);
}

TEST(WordsTest, FloatWordsThatAreNot) {
    for (const char* word : {"",    "+",    "-",    ".",        "e3",    "1e",    "1e+", "12abc",
                             "inf", "-inf", "nan",  "infinity", "0x1p3", "0x10",  " 1",  "1 ",
                             "++1", "+-1",  "1..2", "1e99",     "-1e99", "1e-60", "1,5"}) {
        float v = 42;
        EXPECT_FALSE(engine::parseFloatWord(word, v)) << "'" << word << "'";
        EXPECT_EQ(v, 42) << "a refused word leaves the value: '" << word << "'";
    }
}

TEST(WordsTest, IntWordsTakeOneSign) {
    std::int32_t v = 0;
    EXPECT_TRUE(engine::parseIntWord("+7", v));
    EXPECT_EQ(v, 7);
    EXPECT_TRUE(engine::parseIntWord("-7", v));
    EXPECT_EQ(v, -7);
    for (const char* word : {"+-7", "++7", "+", "7.0", "7e1", "2147483648", " 7"})
        EXPECT_FALSE(engine::parseIntWord(word, v)) << word;
}

TEST(WordsTest, FloatListsReadEveryWordOrNone) {
    std::vector<float> out;
    ASSERT_TRUE(engine::parseFloatList("(1, 2.5, -3)", out));
    EXPECT_EQ(out, (std::vector<float>{1, 2.5f, -3}));
    ASSERT_TRUE(engine::parseFloatList("[0.5 1e1]", out));
    EXPECT_EQ(out, (std::vector<float>{0.5f, 10}));
    EXPECT_FALSE(engine::parseFloatList("1, nan, 2", out));
    EXPECT_EQ(out, (std::vector<float>{0.5f, 10})) << "a refused list leaves the old one";
}

// The numbers the game writes (stored values listed, analytics, the lane game's log) read
// the same on every build: the shortest text that reads back, as the desktop's to_chars
// writes it, checked against it here for chosen and random values of both widths.
template <typename T> std::string libraryText(T v) {
    char text[64];
    auto r = std::to_chars(text, text + sizeof text, v);
    return std::string(text, r.ptr);
}

TEST(WordsTest, ShortestTextIsWhatToCharsWrites) {
    for (float v :
         {0.65f,     0.4f,       1.0f,  100.0f,      1e10f,         1.5e-7f,         -2.25f,
          123456.0f, 1234567.0f, 1e-5f, 0.0001f,     3.4028235e38f, 1.17549435e-38f, 1e-45f,
          0.0f,      -0.0f,      1e7f,  12345678.0f, 0.1f,          16777216.0f})
        EXPECT_EQ(engine::shortestText(v), libraryText(v)) << libraryText(v);
    for (double v : {0.1, 1.0 / 3, 1e21, 1e22, 123456789012345678.0, 5e-324, 2.5, -0.0, 1e-7})
        EXPECT_EQ(engine::shortestText(v), libraryText(v)) << libraryText(v);
    EXPECT_EQ(engine::shortestText(std::nanf("")), "nan");
    EXPECT_EQ(engine::shortestText(-INFINITY), "-inf");

    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        const std::uint32_t bits = random();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (std::isfinite(f)) {
            ASSERT_EQ(engine::shortestText(f), libraryText(f)) << libraryText(f);
        }
        const std::uint64_t wide = (std::uint64_t(random()) << 32) | random();
        double d;
        std::memcpy(&d, &wide, sizeof d);
        if (std::isfinite(d)) {
            ASSERT_EQ(engine::shortestText(d), libraryText(d)) << libraryText(d);
        }
    }
}

} // namespace
