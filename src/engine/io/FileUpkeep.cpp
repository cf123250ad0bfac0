/*
 * Renames unreadable files out of the way and deletes temporary files left by unfinished writes,
 * both inside the folder that DataFolder holds, calling persist once something has changed. The
 * sweep recognises a temporary file by its name and takes the writer's process id from it. It must
 * run while this process has no write under way, because files carrying its own id count as
 * abandoned.
 */
#include "engine/io/FileUpkeep.h"

#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Files.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <ctime>
#include <string>
#include <system_error>
#include <unistd.h>

namespace engine::files {

std::string corruptSuffix() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
    return std::string(".corrupt-") + text;
}

namespace {

// No save takes this long: a temporary file this old belongs to a write that is over.
constexpr auto kStaleAge = std::chrono::hours(1);

bool allDigits(std::string_view s) {
    if (s.empty())
        return false;
    for (const char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

/// True when the process that made the file cannot be writing it any more.
bool writerIsGone(long pid) {
    if (pid == static_cast<long>(::getpid()))
        return true; // this run has not started that write, so an earlier one with our id did
    // Signal 0 sends nothing and only asks whether the process exists. Just ESRCH counts as gone:
    // EPERM means it is alive under another user. Ids of 0 or less are settled first, since kill
    // would read them as process groups.
    return pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
}

} // namespace

std::optional<std::filesystem::path> moveAside(const std::filesystem::path& relativePath) {
    const auto full = resolve(relativePath);
    if (!full)
        return std::nullopt;
    const std::string suffix = corruptSuffix();
    std::filesystem::path aside = relativePath;
    aside += suffix;
    std::error_code ec;
    // A rename would replace an existing file, so a free name is looked for first; two files of
    // one name moved in the same second end in the time and the time plus "-2".
    for (int n = 2; std::filesystem::exists(DataFolder::path() / aside, ec); ++n) {
        aside = relativePath;
        aside += suffix + "-" + std::to_string(n);
    }
    std::filesystem::rename(*full, DataFolder::path() / aside, ec);
    if (ec) {
        log::error("Cannot move " + full->string() + " aside: " + ec.message());
        return std::nullopt;
    }
    DataFolder::persist();
    return aside;
}

bool isTemporaryName(std::string_view fileName, long* pid) {
    // The last mark counts, so a target whose own name contains one still parses.
    // "Photo3.png.tmp-1234-7" leaves the tail "1234-7" and the id 1234.
    const std::size_t mark = fileName.rfind(kTemporaryMark);
    if (mark == std::string_view::npos || mark == 0)
        return false;
    const std::string_view tail = fileName.substr(mark + kTemporaryMark.size());
    const std::size_t dash = tail.find('-');
    if (dash == std::string_view::npos || !allDigits(tail.substr(0, dash)) ||
        !allDigits(tail.substr(dash + 1)))
        return false;
    long id = 0;
    const auto parsed = std::from_chars(tail.data(), tail.data() + dash, id);
    // The id is known to be all digits, so this fails only when it does not fit a long.
    if (parsed.ec != std::errc())
        return false;
    if (pid)
        *pid = id;
    return true;
}

int sweepStaleTemporaries() {
    if (!DataFolder::isSet())
        return 0;
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    int removed = 0;
    // Symbolic links are not followed: only what lies in the data folder itself is swept.
    for (auto it = fs::recursive_directory_iterator(
             DataFolder::path(), fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        long pid = 0;
        // Kept apart from ec, so trouble with one entry skips or spares that file without ending
        // the walk.
        std::error_code fileEc;
        if (it->is_symlink(fileEc) || !it->is_regular_file(fileEc) ||
            !isTemporaryName(it->path().filename().string(), &pid))
            continue;
        const auto written = it->last_write_time(fileEc);
        // A file whose time cannot be read does not count as old; then only its process id
        // decides.
        const bool old = !fileEc && now - written > kStaleAge;
        if ((old || writerIsGone(pid)) && fs::remove(it->path(), fileEc))
            ++removed;
    }
    if (removed > 0) {
        DataFolder::persist();
        log::info("Removed " + std::to_string(removed) +
                  " temporary files left by saves that did not finish");
    }
    return removed;
}

} // namespace engine::files
