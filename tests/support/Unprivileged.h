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

} // namespace testing_support
