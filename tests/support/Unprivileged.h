// Runs a piece of a test in a child process that file permissions apply to: when the tests
// run as root, the child becomes the user "nobody" first (root writes read-only files).
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace testing_support {

/// Runs `body` in a forked child and returns the text it returned, or "child failed: ..."
/// when it did not finish. The child must not touch the parent's open stores or servers.
std::string runUnprivileged(const std::function<std::string()>& body);

/// Lets the unprivileged child reach `folder`: a temporary folder is private to its owner.
void openForEveryone(const std::filesystem::path& folder);

/// How the writes of runWithFailingWrites fail.
enum class WriteFault {
    DiskFull,       // no file may grow past a few bytes (writes fail with "file too large")
    ReadOnlyFolder, // the folder may be read but nothing in it created, renamed or removed
};
/// Runs `body` as runUnprivileged does, with writes into `folder` failing as `fault` says;
/// the folder's permissions are set back to the owner's afterwards.
std::string runWithFailingWrites(const std::filesystem::path& folder, WriteFault fault,
                                 const std::function<std::string()>& body);

} // namespace testing_support
