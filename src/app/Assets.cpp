#include "app/Assets.h"

#include <cstdlib>
#include <system_error>

namespace app {

std::filesystem::path assetsDir() {
    namespace fs = std::filesystem;
    if (const char* env = std::getenv("VELQOR_ASSETS"))
        return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
             dir = dir.parent_path())
            if (fs::exists(dir / "assets" / "settings.toml", ec))
                return dir / "assets";
    return fs::current_path(ec) / "assets";
}

} // namespace app
