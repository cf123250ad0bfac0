// Routines: C++20 coroutines owned by a component and stepped once per frame.
//
//   engine::Routine Fade() {
//       co_await engine::WaitSeconds{1.5f};   // scaled game time
//       co_await engine::NextFrame{};
//       co_await engine::WaitUntil{[&] { return request.done(); }};
//   }
//   startRoutine(Fade());
//
// A routine runs at once up to its first wait, then resumes after the per-frame hooks of
// the frame in which its wait is over. It stops when its owner is disabled or destroyed.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

/// Returned by coroutine functions; hand it to Component::startRoutine.
class Routine {
public:
    struct promise_type {
        std::function<bool()> ready; // the current wait; empty = run on the next step
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            destroy();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    /// Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    void destroy() {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }
    Handle handle_{};
};

namespace detail {
/// Base of the waits: stores the readiness test in the routine's promise.
struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
double gameTimeNow();
double unscaledTimeNow();
long frameCountNow();
} // namespace detail

/// Waits `seconds` of scaled game time (a time scale of 0 holds it).
struct WaitSeconds : detail::WaitBase {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const {
        double until = detail::gameTimeNow() + seconds;
        h.promise().ready = [until] { return detail::gameTimeNow() >= until - 1e-9; };
    }
};

/// Waits `seconds` of real (unscaled) time.
struct WaitRealSeconds : detail::WaitBase {
    float seconds;
    explicit WaitRealSeconds(float s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const {
        double until = detail::unscaledTimeNow() + seconds;
        h.promise().ready = [until] { return detail::unscaledTimeNow() >= until - 1e-9; };
    }
};

/// Waits until the next frame.
struct NextFrame : detail::WaitBase {
    void await_suspend(Routine::Handle h) const {
        long frame = detail::frameCountNow();
        h.promise().ready = [frame] { return detail::frameCountNow() > frame; };
    }
};

/// Waits until `condition` holds (tested once per frame). Downloads are awaited this way.
struct WaitUntil : detail::WaitBase {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    void await_suspend(Routine::Handle h) const { h.promise().ready = condition; }
};

/// Identifies a started routine so that it can be stopped.
struct RoutineId {
    unsigned long value = 0;
    explicit operator bool() const { return value != 0; }
};

} // namespace engine
