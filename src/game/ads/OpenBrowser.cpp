/*
 * Passes the url unchanged to the engine's browser call.
 */
#include "game/ads/OpenBrowser.h"

#include "engine/platform/Browser.h"

namespace game {

void OpenBrowser::OpenHTML(std::string_view url) {
    engine::Browser::openUrl(url);
}

} // namespace game
