// Opens the address a link control passes in the system browser.
#pragma once

#include "engine/core/Component.h"

#include <string_view>

namespace game {

class OpenBrowser : public engine::Component {
    VQ_COMPONENT(OpenBrowser)
public:
    void OpenHTML(std::string_view url);
};

} // namespace game
