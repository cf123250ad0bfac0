/*
 * Replaces the global operator new and delete so that each allocation made through them is
 * counted, and while tracing is on the throwing form also writes its call stack to standard error.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <execinfo.h>
#include <new>
#include <unistd.h>

namespace {
std::atomic<long> g_allocations{0};
std::atomic<bool> g_trace{false};
} // namespace

void* operator new(std::size_t n) {
    ++g_allocations;
    if (g_trace.load()) {
        // Switched off meanwhile because backtrace may itself allocate, which would enter this
        // operator again without end.
        g_trace = false;
        void* frames[24];
        int depth = backtrace(frames, 24);
        backtrace_symbols_fd(frames, depth, 2);
        write(2, "----\n", 5);
        g_trace = true;
    }
    // malloc(0) may return null, so at least one byte is requested and null means failure.
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++g_allocations;
    return std::malloc(n ? n : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace allocations {

long count() {
    return g_allocations.load();
}

void setTracing(bool on) {
    g_trace = on;
}

bool tracingWanted() {
    return std::getenv("VELQOR_TRACE_ALLOCATIONS") != nullptr;
}

} // namespace allocations
