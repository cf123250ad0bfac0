// Whole-word values typed by people: script lines, field values, command-line values. A word
// is a number only when all of it is ("12abc" is not 12) and the number is finite ("inf" and
// "nan" are not numbers here). The script driver and every field setter parse with these.
#pragma once

#include <cstdint>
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

} // namespace engine
