/*
 * Passes each log line to the stderr console, a capped in-memory history and every live
 * LogCapture. All levels meet in log::write(), which works on one shared state object built on
 * first use. Silencing the console leaves the other two recording.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <memory>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace engine {
namespace {

// When full, the older half goes at once: 10000 lines are erased and 10000 kept, so the costly
// shift happens once per 10000 lines and the reserved room is never exceeded.
constexpr std::size_t kHistoryCap = 20000;

struct LogState {
    std::shared_ptr<spdlog::logger> console;
    bool consoleEnabled = true;
    bool debugEnabled = false;
    std::vector<LogLine> history;
    std::vector<LogCapture*> captures;

    LogState() {
        // spdlog registers loggers by name and throws on a duplicate, so this must run once per
        // process.
        console = spdlog::stderr_color_mt("velqor");
        console->set_pattern("[%l] %v");
        // Room for the whole history at once: a line written on a steady frame (the lane
        // game logs every lane change) never has the list grow under it.
        history.reserve(kHistoryCap);
    }
};

LogState& state() {
    static LogState s;
    return s;
}

} // namespace

namespace log {

void write(LogLevel level, std::string_view text) {
    LogState& s = state();
    if (s.consoleEnabled) {
        switch (level) {
        // The text goes in as an argument, so braces inside it are not read as format fields.
        case LogLevel::Debug:
            s.console->debug("{}", text);
            break;
        case LogLevel::Info:
            s.console->info("{}", text);
            break;
        case LogLevel::Warning:
            s.console->warn("{}", text);
            break;
        case LogLevel::Error:
            s.console->error("{}", text);
            break;
        }
    }
    if (s.history.size() >= kHistoryCap)
        s.history.erase(s.history.begin(), s.history.begin() + kHistoryCap / 2);
    s.history.push_back({level, std::string(text)});
    for (LogCapture* c : s.captures)
        c->lines_.push_back({level, std::string(text)});
}

// The flag is checked here only; a direct write() at Debug level still reaches the history and
// captures.
void debug(std::string_view text) {
    if (state().debugEnabled)
        write(LogLevel::Debug, text);
}
void setDebugEnabled(bool enabled) {
    LogState& s = state();
    s.debugEnabled = enabled;
    // spdlog filters by its own level, so it has to move together with the flag.
    s.console->set_level(enabled ? spdlog::level::debug : spdlog::level::info);
}
bool debugEnabled() {
    return state().debugEnabled;
}
void info(std::string_view text) {
    write(LogLevel::Info, text);
}
void warning(std::string_view text) {
    write(LogLevel::Warning, text);
}
void error(std::string_view text) {
    write(LogLevel::Error, text);
}
void setConsoleEnabled(bool enabled) {
    state().consoleEnabled = enabled;
}
const std::vector<LogLine>& history() {
    return state().history;
}
void clearHistory() {
    state().history.clear();
}

} // namespace log

LogCapture::LogCapture() {
    state().captures.push_back(this);
}

// The shared list holds raw pointers, so the capture must leave it before its memory goes.
LogCapture::~LogCapture() {
    auto& c = state().captures;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

std::size_t LogCapture::count(std::string_view text) const {
    return static_cast<std::size_t>(
        std::count_if(lines_.begin(), lines_.end(),
                      [&](const LogLine& l) { return l.text.find(text) != std::string::npos; }));
}

} // namespace engine
