// The game's log: exact texts (rich-text colour tags included) to stderr through spdlog,
// plus an in-memory history that the script driver and tests read back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace log {
void info(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);
void write(LogLevel level, std::string_view text);
/// Written only while debug lines are on (off by default; the app's --log-level debug).
void debug(std::string_view text);
void setDebugEnabled(bool enabled);
bool debugEnabled();

/// Silences the console sink (the history still records); tests and benchmarks use it.
void setConsoleEnabled(bool enabled);
/// Every line written since start-up or the last clearHistory(), oldest first, capped.
const std::vector<LogLine>& history();
void clearHistory();
} // namespace log

/// Records the lines written while it lives; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    /// Number of lines that contain `text`.
    std::size_t count(std::string_view text) const;
    bool contains(std::string_view text) const { return count(text) > 0; }
    void clear() { lines_.clear(); }

private:
    friend void log::write(LogLevel, std::string_view);
    std::vector<LogLine> lines_;
};

} // namespace engine
