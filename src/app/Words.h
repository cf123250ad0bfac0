// Whole-word values typed on a command line or in a script: a word is a number only when all
// of it is ("12abc" is not 12).
#pragma once

#include <cstdint>
#include <string>

namespace app {

bool parseFloatWord(const std::string& word, float& out);
bool parseIntWord(const std::string& word, std::int32_t& out);
/// true/on/down and false/off/up.
bool parseBoolWord(const std::string& word, bool& out);

} // namespace app
