// Weak handles to scene objects and components.
//
// Nothing in the game keeps a raw pointer to a scene object across frames: a Ref shares a
// liveness token with its target and reads as empty once the target is freed, so a late
// routine, timer or download callback finds nothing instead of freed memory.
//
// Cloning a template re-points every Ref copied with it: a Ref inside the cloned hierarchy
// (a field of a component, an element of a list, a member of a struct field) that points at
// an object or component of the template points at its copy afterwards, whether or not the
// component lists it among its fields. Refs to anything outside the template stay as they are.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

struct Liveness;

namespace detail {

/// The Refs copied while a hierarchy is cloned, and where each cloned target went. Active
/// (on this thread) only inside Runtime::instantiate.
class CloneFixups {
public:
    using Fix = void (*)(void* ref, const CloneFixups& fixups);
    struct Moved {
        std::ptrdiff_t offset; // from the original's address to the copy's
        std::weak_ptr<Liveness> token;
    };

    static CloneFixups*& active() {
        thread_local CloneFixups* current = nullptr;
        return current;
    }
    void moved(const Liveness* original, std::ptrdiff_t offset, std::weak_ptr<Liveness> token) {
        moved_[original] = {offset, std::move(token)};
    }
    const Moved* find(const Liveness* original) const {
        auto it = moved_.find(original);
        return it == moved_.end() ? nullptr : &it->second;
    }
    void note(void* ref, Fix fix) { pending_.push_back({ref, fix}); }
    void forget(void* ref) {
        for (auto& p : pending_)
            if (p.ref == ref)
                p.ref = nullptr;
    }
    /// Re-points every noted Ref whose target was cloned.
    void apply() {
        for (auto& p : pending_)
            if (p.ref)
                p.fix(p.ref, *this);
        pending_.clear();
    }

private:
    struct Pending {
        void* ref;
        Fix fix;
    };
    std::unordered_map<const Liveness*, Moved> moved_;
    std::vector<Pending> pending_;
};

} // namespace detail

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
    Ref(const Ref& other) : ptr_(other.ptr_), token_(other.token_) { noteCopy(); }
    Ref(Ref&& other) noexcept : ptr_(other.ptr_), token_(std::move(other.token_)) { noteCopy(); }
    Ref& operator=(const Ref&) = default;
    Ref& operator=(Ref&&) noexcept = default;
    ~Ref() {
        if (auto* fixups = detail::CloneFixups::active())
            fixups->forget(this);
    }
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
    void noteCopy() {
        if (ptr_)
            if (auto* fixups = detail::CloneFixups::active())
                fixups->note(this, &Ref::fixAfterClone);
    }
    static void fixAfterClone(void* self, const detail::CloneFixups& fixups) {
        Ref& r = *static_cast<Ref*>(self);
        auto token = r.token_.lock();
        if (!token)
            return;
        if (const auto* moved = fixups.find(token.get())) {
            // A copy has the same type and layout as its original, so the T inside it sits
            // at the same distance from its start.
            r.ptr_ = reinterpret_cast<T*>(reinterpret_cast<char*>(r.ptr_) + moved->offset);
            r.token_ = moved->token;
        }
    }

    T* ptr_ = nullptr;
    std::weak_ptr<Liveness> token_;
};

} // namespace engine
