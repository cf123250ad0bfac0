// A texture kept in a static (a class-wide field) is released at exit after the backend's own
// static is gone: it must find no backend rather than a freed one. The sanitizer builds catch
// the freed one; the child's exit status shows it.
#include "engine/render/Texture.h"
#include "engine/render/detail/GlBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(GlBackendExit, TextureHeldInAStaticIsReleasedAfterTheBackend) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        static engine::TexturePtr kept; // made before the backend, so destroyed after it
        kept = std::make_shared<engine::Texture>(4, 4);
        std::string error;
        auto* backend = engine::GlBackend::acquire(engine::RenderMode::Headless, 64, 64, "", error);
        if (!backend)
            _exit(0); // no GL here: nothing to check
        if (backend->texture(kept.get()) == 0)
            _exit(3);
        std::exit(0); // runs the static destructors
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
