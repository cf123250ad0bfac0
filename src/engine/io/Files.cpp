/*
 * Reads, writes and deletes files of the data folder. Relative names pass through resolve, and
 * what follows works on the full path it returns; writeFileAtomicAt skips that check and does the
 * writing for both write calls. It fills a temporary file, syncs it, renames it over the target
 * and then syncs the folder. The first system error is kept in a local variable and becomes both
 * the log line and the WriteFailure.
 */
#include "engine/io/Files.h"

#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::files {
namespace {

std::string errnoText() {
    return std::strerror(errno);
}

// write may take only part of the data, so the loop moves on by what was accepted, and a call
// broken off by a signal is repeated. On false, errno still holds the reason for the caller.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

int fsyncRetry(int fd) {
    int r;
    do {
        r = ::fsync(fd);
    } while (r != 0 && errno == EINTR);
    return r;
}

WriteFailure failureOf(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return WriteFailure::DiskFull;
    case EROFS:
    case EACCES:
    case EPERM:
        return WriteFailure::ReadOnly;
    default:
        return WriteFailure::Other;
    }
}

/// Makes a rename or unlink inside `folder` durable (in the browser: copied to its storage).
bool syncFolder(const std::filesystem::path& folder) {
    // Comes before the open, so it runs even where the folder cannot be opened.
    DataFolder::persist();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = fsyncRetry(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

const char* describe(WriteFailure failure) {
    switch (failure) {
    case WriteFailure::None:
        return "nothing went wrong";
    case WriteFailure::DiskFull:
        return "the disk is full";
    case WriteFailure::ReadOnly:
        return "the storage is read-only";
    case WriteFailure::Other:
        break;
    }
    return "the file could not be written";
}

std::optional<std::filesystem::path> resolve(const std::filesystem::path& relativePath) {
    if (!DataFolder::isSet()) {
        log::error("No data folder set for file " + relativePath.string());
        return std::nullopt;
    }
    if (relativePath.empty() || relativePath.has_root_path()) {
        log::error("Refused file name outside the data folder: \"" + relativePath.string() + "\"");
        return std::nullopt;
    }
    // Whole components are compared: "a..b" passes, while "a/../b" is refused although it would
    // stay inside the folder.
    for (const auto& part : relativePath) {
        if (part == "..") {
            log::error("Refused file name outside the data folder: \"" + relativePath.string() +
                       "\"");
            return std::nullopt;
        }
    }
    return DataFolder::path() / relativePath;
}

bool writeFileAtomicAt(const std::filesystem::path& fullPath, std::span<const std::uint8_t> bytes,
                       WriteFailure* failure) {
    static std::atomic<unsigned> counter{0};
    // A bare file name has an empty parent; "." gives the calls that create and sync the folder
    // something to work on.
    const std::filesystem::path folder =
        fullPath.has_parent_path() ? fullPath.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    // The result is not looked at: if the folder is missing, the open below fails and its errno is
    // reported.
    std::filesystem::create_directories(folder, ec);

    // Process id and counter keep writers in different threads and processes apart, as in
    // "Photo3.png.tmp-1234-0". isTemporaryName parses this form, so the two must change together.
    // Staying in the target's folder keeps the rename within one directory.
    std::filesystem::path temp = fullPath;
    temp +=
        std::string(kTemporaryMark) + std::to_string(::getpid()) + "-" + std::to_string(counter++);

    int error = 0;
    // O_EXCL makes the open fail rather than write into a file that already has this name.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = errno;
    } else {
        // The data must reach the disk before the rename; otherwise a crash could leave the final
        // name on a file with missing content.
        if (!writeAll(fd, bytes.data(), bytes.size()) || fsyncRetry(fd) != 0)
            error = errno;
        // close can report a late write error, so it counts too, but it does not replace an
        // earlier one. The rename happens only if all three steps succeeded.
        if (::close(fd) != 0 && error == 0)
            error = errno;
        if (error == 0 && ::rename(temp.c_str(), fullPath.c_str()) != 0)
            error = errno;
        if (error != 0)
            ::unlink(temp.c_str());
    }
    if (failure)
        *failure = error == 0 ? WriteFailure::None : failureOf(error);
    if (error != 0) {
        log::error("Cannot write " + fullPath.string() + ": " + std::strerror(error));
        return false;
    }
    // The new file is already in place by now, so a failed folder sync is a warning and the write
    // still counts as done.
    if (!syncFolder(folder))
        log::warning("Cannot sync folder " + folder.string() + ": " + errnoText());
    return true;
}

bool writeFileAtomic(const std::filesystem::path& relativePath, std::span<const std::uint8_t> bytes,
                     WriteFailure* failure) {
    const auto full = resolve(relativePath);
    if (!full) {
        if (failure)
            *failure = WriteFailure::Other;
        return false;
    }
    return writeFileAtomicAt(*full, bytes, failure);
}

std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& relativePath) {
    const auto full = resolve(relativePath);
    if (!full)
        return std::nullopt;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*full, ec))
        return std::nullopt;
    // Opened at the end, so that tellg gives the size; an empty file yields an empty vector, not a
    // failure.
    std::ifstream in(*full, std::ios::binary | std::ios::ate);
    if (!in)
        return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        log::error("Cannot read " + full->string());
        return std::nullopt;
    }
    return bytes;
}

bool deleteFile(const std::filesystem::path& relativePath) {
    const auto full = resolve(relativePath);
    if (!full)
        return false;
    std::error_code ec;
    const bool removed = std::filesystem::remove(*full, ec);
    if (ec) {
        log::error("Cannot delete " + full->string() + ": " + ec.message());
        return false;
    }
    // An absent file gives false without an error, and then there is no change to sync.
    if (removed)
        syncFolder(full->parent_path());
    return removed;
}

bool exists(const std::filesystem::path& relativePath) {
    const auto full = resolve(relativePath);
    std::error_code ec;
    return full && std::filesystem::is_regular_file(*full, ec);
}

} // namespace engine::files
