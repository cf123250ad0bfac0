// Where the game's shipped files are: VELQOR_ASSETS, else next to the executable's source
// tree (build/src/app/velqor -> assets), else ./assets.
#pragma once

#include <filesystem>

namespace app {
std::filesystem::path assetsDir();
}
