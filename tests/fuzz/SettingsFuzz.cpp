// The deployment settings file: whatever it holds, reading it gives settings or an error.
#include "engine/core/Log.h"
#include "game/frame/Settings.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log::setConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    (void)game::Settings::parse(text, "settings.toml", &error);
    engine::log::clearHistory();
    return 0;
}
