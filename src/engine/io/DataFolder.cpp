/*
 * Holds the process-wide data folder path, where empty means not set. A set that fails leaves the
 * earlier path in place.
 */
#include "engine/io/DataFolder.h"

#include "engine/core/Log.h"

#include <system_error>

namespace engine::DataFolder {
namespace {
std::filesystem::path& current() {
    static std::filesystem::path folder;
    return folder;
}
} // namespace

bool set(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder)) {
        log::error("Data folder " + folder.string() +
                   " cannot be created: " + (ec ? ec.message() : std::string("not a folder")));
        return false;
    }
    // Stored in absolute form so that a later change of working directory does not move the
    // folder.
    current() = std::filesystem::absolute(folder, ec);
    if (ec)
        current() = folder;
    return true;
}

void clear() {
    current().clear();
}
bool isSet() {
    return !current().empty();
}
const std::filesystem::path& path() {
    return current();
}

} // namespace engine::DataFolder
