#include "engine/platform/Browser.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace engine {

namespace {

struct BrowserState {
    bool headless = false;
    std::vector<std::string> opened;
};

BrowserState& state() {
    static BrowserState s;
    return s;
}

// The scheme before the first ':' (RFC 3986: a letter, then letters, digits, + - .), lower
// case; empty when the text does not start with one.
std::string schemeOf(std::string_view url) {
    auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return {};
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        auto c = static_cast<unsigned char>(url[i]);
        bool ok =
            std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
        if (!ok)
            return {};
        scheme += static_cast<char>(std::tolower(c));
    }
    return scheme;
}

} // namespace

bool Browser::isAllowed(std::string_view url) {
    static constexpr std::array<std::string_view, 3> allowed{"http", "https", "market"};
    std::string scheme = schemeOf(url);
    return std::find(allowed.begin(), allowed.end(), scheme) != allowed.end();
}

bool Browser::openUrl(std::string_view url) {
    if (!isAllowed(url)) {
        log::warning("Browser: refused to open '" + std::string(url) + "'");
        return false;
    }
    auto& s = state();
    s.opened.emplace_back(url);
    if (s.headless) {
        log::info("Browser: " + std::string(url));
        return true;
    }
    if (SDL_OpenURL(s.opened.back().c_str()) != 0) {
        log::warning("Browser: could not open '" + std::string(url) + "': " + SDL_GetError());
        return false;
    }
    return true;
}

void Browser::setHeadless(bool headless) {
    state().headless = headless;
}
bool Browser::headless() {
    return state().headless;
}
const std::vector<std::string>& Browser::opened() {
    return state().opened;
}
void Browser::clearOpened() {
    state().opened.clear();
}

// Per run: every new Runtime starts with no links opened ("Browser.opened" in scripts). The
// headless switch is the app's setting, not the run's, and stays.
static const RegisterClassFields registered{"Browser",
                                            [](FieldList& f) { f.add("opened", state().opened); }};

} // namespace engine
