// InlineFunction: a callable kept inside the object itself, never on the heap. A fixed room
// of `Capacity` bytes holds the function object; one too large for it does not compile (the
// message names the room to grow). For callbacks made on steady frames, such as a tween's
// start and end, where a std::function with a capture could allocate.
//
// Move-only: it owns what the callable captured, and moving it moves the capture.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, std::size_t Capacity = 48> class InlineFunction;

template <class R, class... Args, std::size_t Capacity> class InlineFunction<R(Args...), Capacity> {
public:
    static constexpr std::size_t kCapacity = Capacity;

    InlineFunction() = default;
    InlineFunction(std::nullptr_t) {}
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, InlineFunction> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, Args...>) InlineFunction(F&& fn) {
        emplace(std::forward<F>(fn));
    }

    InlineFunction(InlineFunction&& other) noexcept { takeFrom(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            reset();
            takeFrom(other);
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) {
        reset();
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { reset(); }

    template <class F> void emplace(F&& fn) {
        using Fn = std::decay_t<F>;
        static_assert(sizeof(Fn) <= Capacity,
                      "the callable's capture does not fit: capture less, or give this "
                      "InlineFunction a larger Capacity");
        static_assert(alignof(Fn) <= alignof(std::max_align_t), "over-aligned callable");
        static_assert(std::is_nothrow_move_constructible_v<Fn>,
                      "the callable must move without throwing");
        reset();
        ::new (static_cast<void*>(storage_)) Fn(std::forward<F>(fn));
        ops_ = &kOps<Fn>;
    }

    /// Drops the callable and what it captured.
    void reset() {
        if (ops_) {
            const Ops* ops = ops_;
            ops_ = nullptr;
            ops->destroy(storage_);
        }
    }

    explicit operator bool() const { return ops_ != nullptr; }

    R operator()(Args... args) { return ops_->invoke(storage_, std::forward<Args>(args)...); }

private:
    struct Ops {
        R (*invoke)(void* self, Args&&... args);
        void (*move)(void* to, void* from); // leaves `from` destroyed
        void (*destroy)(void* self);
    };
    template <class Fn>
    static constexpr Ops kOps{
        [](void* self, Args&&... args) -> R {
            return (*static_cast<Fn*>(self))(std::forward<Args>(args)...);
        },
        [](void* to, void* from) {
            ::new (to) Fn(std::move(*static_cast<Fn*>(from)));
            static_cast<Fn*>(from)->~Fn();
        },
        [](void* self) { static_cast<Fn*>(self)->~Fn(); },
    };

    void takeFrom(InlineFunction& other) noexcept {
        if (!other.ops_)
            return;
        other.ops_->move(storage_, other.storage_);
        ops_ = other.ops_;
        other.ops_ = nullptr;
    }

    alignas(std::max_align_t) unsigned char storage_[Capacity];
    const Ops* ops_ = nullptr;
};

} // namespace engine
