// Links opened in the system browser (store pages, the studio's games, the mini-game's
// settings links). Only http, https and market links are opened; anything else (file:,
// javascript:, intent:, ...) is refused and logged. Every link opened is recorded, and a
// headless run records without launching a browser.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Browser {
public:
    /// Opens `url` (or only records it when headless). False when refused or when the system
    /// could not open it.
    static bool openUrl(std::string_view url);
    /// True for http:, https: and market: links (scheme compared case-insensitively).
    static bool isAllowed(std::string_view url);

    /// Headless runs and tests record links instead of launching a browser.
    static void setHeadless(bool headless);
    static bool headless();

    /// Every link accepted since start-up or the last clearOpened(), oldest first.
    static const std::vector<std::string>& opened();
    static void clearOpened();
};

} // namespace engine
