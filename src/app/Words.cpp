/*
 * Turns one word into a float, an integer or a bool and tells by the return value whether the
 * whole word was used.
 */
#include "app/Words.h"

#include <charconv>

namespace app {

bool parseFloatWord(const std::string& s, float& out) {
    try {
        std::size_t used = 0;
        // stof throws when no number starts the word or it is out of range, and the catch makes
        // that false. For "12abc" it stores 12 with used at 2, short of the size 5.
        out = std::stof(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}

bool parseIntWord(const std::string& s, std::int32_t& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool parseBoolWord(const std::string& s, bool& out) {
    if (s == "true" || s == "on" || s == "down") {
        out = true;
        return true;
    }
    if (s == "false" || s == "off" || s == "up") {
        out = false;
        return true;
    }
    return false;
}

} // namespace app
