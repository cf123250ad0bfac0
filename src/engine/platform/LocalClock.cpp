/*
 * Tells local time either from the system or as a fixed start plus elapsed game time. Fixed times
 * go through advanced(), which turns a date into a count of seconds since 1970, adds the offset
 * and splits the sum back into date, time and weekday. No time zone enters that arithmetic, so its
 * days always have 86400 seconds.
 */
#include "engine/platform/LocalClock.h"

#include "engine/core/Runtime.h"

#include <charconv>
#include <cmath>
#include <ctime>

namespace engine {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
long long daysFromCivil(int y, int m, int d) {
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2;
    // Rounds down for negative years too: -1 gives era -1, not 0.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 1970-01-01 has era 4 and doe 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March, so 10 and 11 are January and February, and the year below gains
    // one.
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

int weekdayOf(long long days) {
    // 1970-01-01 was a Thursday (4).
    return static_cast<int>(((days + 4) % 7 + 7) % 7);
}

bool readNumber(std::string_view text, std::size_t at, std::size_t digits, int& out) {
    if (at + digits > text.size())
        return false;
    // from_chars alone would accept a minus sign or stop early at a non-digit.
    for (std::size_t i = at; i < at + digits; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    std::from_chars(text.data() + at, text.data() + at + digits, out);
    return true;
}

int daysInMonth(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

} // namespace

LocalTime LocalClock::now() const {
    if (fixed_) {
        double elapsed = runtime_.time().time() - fixed_->gameTimeAtStart;
        // Floor keeps a second from showing before it has fully passed.
        return advanced(fixed_->start, static_cast<long long>(std::floor(elapsed)));
    }
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                     tm.tm_min,         tm.tm_sec,     tm.tm_wday};
}

void LocalClock::startAt(const LocalTime& start) {
    // Advancing by 0 works out the weekday, whatever the caller put there.
    fixed_ = Fixed{advanced(start, 0), runtime_.time().time()};
}

std::optional<LocalTime> LocalClock::parse(std::string_view text) {
    // The length is tested first, so the fixed positions are all in range.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':')
        return std::nullopt;
    LocalTime t;
    if (!readNumber(text, 0, 4, t.year) || !readNumber(text, 5, 2, t.month) ||
        !readNumber(text, 8, 2, t.day) || !readNumber(text, 11, 2, t.hour) ||
        !readNumber(text, 14, 2, t.minute) || !readNumber(text, 17, 2, t.second))
        return std::nullopt;
    // The month is checked before daysInMonth uses it as an index.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > daysInMonth(t.year, t.month) ||
        t.hour > 23 || t.minute > 59 || t.second > 59)
        return std::nullopt;
    return advanced(t, 0);
}

LocalTime LocalClock::advanced(const LocalTime& start, long long seconds) {
    long long total = daysFromCivil(start.year, start.month, start.day) * 86400 +
                      start.hour * 3600 + start.minute * 60 + start.second + seconds;
    // Rounds down so that rest is never negative: total -1 gives day -1 and rest 86399, which is
    // 23:59:59.
    long long days = total >= 0 ? total / 86400 : -((-total + 86399) / 86400);
    long long rest = total - days * 86400;
    LocalTime out;
    civilFromDays(days, out.year, out.month, out.day);
    out.hour = static_cast<int>(rest / 3600);
    out.minute = static_cast<int>(rest % 3600 / 60);
    out.second = static_cast<int>(rest % 60);
    out.weekday = weekdayOf(days);
    return out;
}

} // namespace engine
