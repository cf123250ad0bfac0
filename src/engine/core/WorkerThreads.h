// How many threads a job may spread over on this platform. The browser build runs on one
// thread (no shared memory between workers is set up for it), so work that splits across
// threads on a desktop runs as one piece there; the desktop uses every core it reports.
#pragma once

#include <algorithm>
#include <thread>

namespace engine {

inline unsigned workerThreadLimit() {
#ifdef __EMSCRIPTEN__
    return 1;
#else
    return std::max(1u, std::thread::hardware_concurrency());
#endif
}

} // namespace engine
