/*
 * Runs a test body in a forked child and carries its text back through a pipe; a failure comes
 * back as text too. The child gives up root before the body runs, so folder permissions apply to
 * it. The failing-writes variant sets the permissions in the parent, adds any size limit in the
 * child, and resets the permissions once the child has ended.
 */
#include "support/Unprivileged.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

namespace {
constexpr uid_t kNobody = 65534;
}

std::string runUnprivileged(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0)
        return "child failed: no pipe";
    const pid_t pid = fork();
    if (pid < 0)
        return "child failed: no fork";
    if (pid == 0) {
        close(fds[0]);
        // The group must change first: after setuid the process no longer has the right to change
        // it.
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(3);
        const std::string result = body();
        const bool written =
            write(fds[1], result.data(), result.size()) == static_cast<ssize_t>(result.size());
        _exit(written ? 0 : 4);
    }
    // While the parent holds this write end, read would never report end of file.
    close(fds[1]);
    std::string result;
    char buffer[256];
    // Reading to the end before waitpid keeps a child with a result larger than the pipe's buffer
    // from blocking forever.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child failed: status " + std::to_string(status);
    return result;
}

void openForEveryone(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    fs::permissions(folder, fs::perms::all, fs::perm_options::add);
}

std::string runWithFailingWrites(const std::filesystem::path& folder, WriteFault fault,
                                 const std::function<std::string()>& body) {
    namespace fs = std::filesystem;
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::owner_exec |
                               fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(folder, fault == WriteFault::ReadOnlyFolder ? readOnly : fs::perms::all);
    const std::string result = runUnprivileged([&] {
        if (fault == WriteFault::DiskFull) {
            std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of killing
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            // The limit is set in the child, so the parent's own files can still grow.
            limit.rlim_cur = 16;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        return body();
    });
    fs::permissions(folder, fs::perms::owner_all);
    return result;
}

} // namespace testing_support
