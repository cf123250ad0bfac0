/*
 * Picks the assets folder by probing candidate places for a settings.toml, with assetsDir()
 * supplying the real environment, executable path and build setting.
 */
#include "app/Assets.h"

#include <cstdlib>
#include <system_error>

namespace app {

namespace {

bool hasSettings(const std::filesystem::path& dir) {
    std::error_code ec;
    // The error_code overload makes an unreadable folder count as no match instead of throwing.
    return std::filesystem::is_regular_file(dir / "settings.toml", ec);
}

} // namespace

std::filesystem::path findAssets(const char* env, const std::filesystem::path& executable,
                                 const std::filesystem::path& builtIn) {
    namespace fs = std::filesystem;
    // Taken without probing, so a wrong value is not passed over for a later candidate.
    if (env && *env)
        return env;
    // For /opt/x/bin/game this tries /opt/x/bin, /opt/x and /opt, stopping before the root; an
    // empty path skips the loop.
    for (fs::path dir = executable.parent_path(); !dir.empty() && dir != dir.root_path();
         dir = dir.parent_path()) {
        if (hasSettings(dir / "assets"))
            return dir / "assets";
        if (hasSettings(dir / "share" / "velqor" / "assets"))
            return dir / "share" / "velqor" / "assets";
    }
    if (!builtIn.empty() && hasSettings(builtIn))
        return builtIn;
    std::error_code ec;
    return fs::current_path(ec) / "assets";
}

std::filesystem::path assetsDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
#ifdef VELQOR_SOURCE_ASSETS
    const std::filesystem::path builtIn = VELQOR_SOURCE_ASSETS;
#else
    const std::filesystem::path builtIn;
#endif
    return findAssets(std::getenv("VELQOR_ASSETS"), ec ? std::filesystem::path() : exe, builtIn);
}

} // namespace app
