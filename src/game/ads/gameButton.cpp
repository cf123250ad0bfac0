/*
 * Passes the button's stored address unchanged to the system browser.
 */
#include "game/ads/gameButton.h"

#include "engine/platform/Browser.h"

namespace game {

void gameButton::OpenURL() {
    engine::Browser::openUrl(URL);
}

} // namespace game
