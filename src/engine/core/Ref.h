// Weak handles to scene objects and components.
//
// Nothing in the game keeps a raw pointer to a scene object across frames: a Ref shares a
// liveness token with its target and reads as empty once the target is freed, so a late
// routine, timer or download callback finds nothing instead of freed memory.
#pragma once

#include <memory>

namespace engine {

struct Liveness {
    bool alive = true;
};

/// Implemented by SceneObject and Component: the token that Refs watch.
class LivenessSource {
public:
    LivenessSource() : token_(std::make_shared<Liveness>()) {}
    // A copy (a clone) is a new target with a token of its own.
    LivenessSource(const LivenessSource&) : token_(std::make_shared<Liveness>()) {}
    LivenessSource& operator=(const LivenessSource&) { return *this; }
    ~LivenessSource() { token_->alive = false; }

    const std::shared_ptr<Liveness>& liveness() const { return token_; }

private:
    std::shared_ptr<Liveness> token_;
};

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    Ref(T& target) { reset(&target); }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) { reset(other.get()); }

    void reset(T* target = nullptr) {
        ptr_ = target;
        token_ = target ? std::weak_ptr<Liveness>(target->liveness()) : std::weak_ptr<Liveness>();
    }

    T* get() const {
        if (!ptr_)
            return nullptr;
        auto t = token_.lock();
        return (t && t->alive) ? ptr_ : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<Liveness> token_;
};

} // namespace engine
