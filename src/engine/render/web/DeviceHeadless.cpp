// The browser has no offscreen context of its own: the game always draws into the page's
// canvas (the window device), scripted runs included.
#include "engine/render/GraphicsDevice.h"

namespace engine {

std::unique_ptr<GraphicsDevice> createHeadlessDevice(std::string& error) {
    error = "the browser draws only into the page's canvas";
    return nullptr;
}

} // namespace engine
