#include "engine/core/Words.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

/// Whether the text is a plain decimal number: [-]digits[.digits][e[+|-]digits], with at
/// least one digit before the exponent. Hex forms, "inf", "nan" and spaces are not.
bool isDecimalNumber(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && s[i] == '-')
        ++i;
    std::size_t digits = 0;
    while (i < s.size() && isDigit(s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && isDigit(s[i]); ++i)
            ++digits;
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        std::size_t exponent = 0;
        while (i < s.size() && isDigit(s[i]))
            ++i, ++exponent;
        if (exponent == 0)
            return false;
    }
    return i == s.size();
}

/// Drops one leading '+'; false when a second sign follows it ("+-1", "++1").
bool dropPlusSign(std::string_view& s) {
    if (s.empty() || s.front() != '+')
        return true;
    s.remove_prefix(1);
    return s.empty() || (s.front() != '+' && s.front() != '-');
}

} // namespace

// strtof on a checked decimal text, not std::from_chars: the web build's C++ library has no
// floating-point from_chars, and both builds read numbers the same way. The game never sets
// a locale, so the decimal point is always '.'.
bool parseFloatWord(std::string_view s, float& out) {
    if (!dropPlusSign(s) || !isDecimalNumber(s))
        return false;
    char small[64];
    std::string large;
    const char* text = small;
    if (s.size() < sizeof small) {
        s.copy(small, s.size());
        small[s.size()] = '\0';
    } else {
        large.assign(s);
        text = large.c_str();
    }
    errno = 0;
    const float v = std::strtof(text, nullptr);
    if (errno == ERANGE || !std::isfinite(v))
        return false; // too large, or so small that it would read as 0
    out = v;
    return true;
}

bool parseIntWord(std::string_view s, std::int32_t& out) {
    if (!dropPlusSign(s))
        return false;
    std::int32_t v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
        return false;
    out = v;
    return true;
}

namespace {

/// The fewest significant digits that read back as `value`, then written plain or with an
/// exponent, whichever is shorter (plain on a tie; a whole number plain with all its digits).
template <typename T> std::string shortestTextOf(T value) {
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    if (value == 0)
        return std::signbit(value) ? "-0" : "0";
    constexpr int kMaxDigits = sizeof(T) == 4 ? 9 : 17;
    char text[48];
    int digitsWanted = 1;
    for (; digitsWanted < kMaxDigits; ++digitsWanted) {
        std::snprintf(text, sizeof text, "%.*e", digitsWanted - 1, static_cast<double>(value));
        const T back = sizeof(T) == 4 ? static_cast<T>(std::strtof(text, nullptr))
                                      : static_cast<T>(std::strtod(text, nullptr));
        if (back == value)
            break;
    }
    std::snprintf(text, sizeof text, "%.*e", digitsWanted - 1, static_cast<double>(value));
    // text: [-]d[.ddd]e(+|-)XX
    std::string_view t(text);
    const bool negative = t.front() == '-';
    if (negative)
        t.remove_prefix(1);
    const std::size_t e = t.find('e');
    std::string digits;
    for (char c : t.substr(0, e))
        if (c != '.')
            digits += c;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int exponent = std::atoi(std::string(t.substr(e + 1)).c_str());

    std::string scientific(1, digits[0]);
    if (digits.size() > 1)
        scientific += "." + digits.substr(1);
    scientific += exponent < 0 ? "e-" : "e+";
    const int magnitude = exponent < 0 ? -exponent : exponent;
    scientific += (magnitude < 10 ? "0" : "") + std::to_string(magnitude);

    std::string plain;
    const int n = static_cast<int>(digits.size());
    if (exponent >= 0) {
        if (n <= exponent + 1) { // a whole number: all of its digits, as printf's %.0f
            std::snprintf(text, sizeof text, "%.0f", std::fabs(static_cast<double>(value)));
            plain = text;
        } else
            plain = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                    digits.substr(static_cast<std::size_t>(exponent + 1));
    } else {
        plain = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    const std::string& shorter = plain.size() <= scientific.size() ? plain : scientific;
    return negative ? "-" + shorter : shorter;
}

} // namespace

std::string shortestText(float value) {
    return shortestTextOf(value);
}

std::string shortestText(double value) {
    return shortestTextOf(value);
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
