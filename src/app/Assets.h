// Where the game's shipped files are, first match wins:
//   1. the VELQOR_ASSETS environment variable;
//   2. next to the executable: an "assets" folder with settings.toml in the executable's folder
//      or one above it (a build inside the source tree), or "share/velqor/assets" above it
//      (the layout `cmake --install` makes);
//   3. the source tree's assets, as the build was configured (a build outside the tree);
//   4. ./assets.
#pragma once

#include <filesystem>

namespace app {

std::filesystem::path assetsDir();

/// The same choice from explicit inputs: `env` may be null, `builtIn` empty.
std::filesystem::path findAssets(const char* env, const std::filesystem::path& executable,
                                 const std::filesystem::path& builtIn);

} // namespace app
