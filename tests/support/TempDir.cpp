/*
 * Makes a uniquely named folder for a test and deletes it with its contents, and locates the
 * assets folder.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace testing_support {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velqor-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so path_ is taken from pattern only afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error code, remove_all reports failure without throwing from the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path assetsDir() {
    if (const char* env = std::getenv("VELQOR_ASSETS"))
        return env;
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets";
}

} // namespace testing_support
