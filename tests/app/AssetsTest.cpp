// Where the game finds its shipped files, from the environment, an installed layout, a build
// inside the source tree and a build outside it.
#include "app/Assets.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// Builds small folder trees in a temporary folder and checks which assets folder app::findAssets
// picks from an environment value, an executable path and a configured source folder. An assets
// folder here is one that holds a settings.toml, which may be empty.
fs::path makeAssets(const fs::path& dir) {
    fs::create_directories(dir);
    std::ofstream(dir / "settings.toml") << "";
    return dir;
}

TEST(AssetsTest, EnvironmentThenBesideTheExecutableThenTheConfiguredSourceTree) {
    testing_support::TempDir tmp;
    const auto source = makeAssets(tmp / "src/assets");
    const auto installed = makeAssets(tmp / "prefix/share/velqor/assets");
    const auto inTree = tmp / "src/build/src/app/velqor";
    const auto outOfTree = tmp / "elsewhere/build/src/app/velqor";
    const auto prefixBin = tmp / "prefix/bin/velqor";

    struct Case {
        const char* what;
        const char* env;
        fs::path exe;
        fs::path builtIn;
        fs::path found;
    };
    // `mine` is not created, so a set value is taken as it stands. The string is a named variable
    // because the table keeps its c_str().
    const std::string env = (tmp / "mine").string();
    // The build inside the tree gets no configured folder, so only the executable's own path can
    // lead to `src/assets`.
    const Case cases[] = {
        {"environment first", env.c_str(), prefixBin, source, tmp / "mine"},
        {"installed layout", nullptr, prefixBin, source, installed},
        {"build inside the source tree", nullptr, inTree, {}, source},
        {"build outside it", nullptr, outOfTree, source, source},
        {"empty environment is unset", "", outOfTree, source, source},
        {"nothing found", nullptr, outOfTree, tmp / "gone", fs::current_path() / "assets"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(app::findAssets(c.env, c.exe, c.builtIn), c.found);
    }
}

} // namespace
