#include "engine/core/Words.h"

#include <charconv>
#include <cmath>

namespace engine {

bool parseFloatWord(std::string_view s, float& out) {
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty() || s.front() == '+' || s.front() == ' ')
        return false;
    float v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

bool parseIntWord(std::string_view s, std::int32_t& out) {
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    std::int32_t v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
        return false;
    out = v;
    return true;
}

bool parseBoolWord(std::string_view s, bool& out) {
    if (s == "true" || s == "on" || s == "1") {
        out = true;
        return true;
    }
    if (s == "false" || s == "off" || s == "0") {
        out = false;
        return true;
    }
    return false;
}

bool parseFloatList(std::string_view text, std::vector<float>& out) {
    auto separator = [](char ch) {
        return ch == ' ' || ch == '\t' || ch == ',' || ch == '(' || ch == ')' || ch == '[' ||
               ch == ']';
    };
    std::vector<float> values;
    std::size_t i = 0;
    while (i < text.size()) {
        if (separator(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !separator(text[end]))
            ++end;
        float v = 0;
        if (!parseFloatWord(text.substr(i, end - i), v))
            return false;
        values.push_back(v);
        i = end;
    }
    out = std::move(values);
    return true;
}

} // namespace engine
