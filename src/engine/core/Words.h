// Whole-word values typed by people: script lines, field values, command-line values. A word
// is a number only when all of it is ("12abc" is not 12) and the number is finite ("inf" and
// "nan" are not numbers here). The script driver and every field setter parse with these.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A finite float, the whole word ("1.5", "-2", "+3", "1e3").
bool parseFloatWord(std::string_view word, float& out);
/// A 32-bit integer, the whole word.
bool parseIntWord(std::string_view word, std::int32_t& out);
/// true/false, on/off or 1/0.
bool parseBoolWord(std::string_view word, bool& out);
/// Finite floats separated by spaces or commas, optionally in ( ) or [ ]: "1,2,3",
/// "(1, 2, 3)", "[0.5 1]". An empty text is an empty list.
bool parseFloatList(std::string_view text, std::vector<float>& out);

/// The shortest text that reads back as the same number, written as std::to_chars writes it
/// (plain or with an exponent, whichever is shorter, plain on a tie): 0.65 is "0.65", 1e10 is
/// "1e+10", 100 is "100". "nan", "inf" and "-inf" for those. Both builds write numbers with
/// this; the browser's C++ library has no floating-point to_chars.
std::string shortestText(float value);
std::string shortestText(double value);

} // namespace engine
