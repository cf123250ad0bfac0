// A pointer to the physics world's record of a component, which a copy (a clone of the
// object) does not take over: the clone registers itself when it is enabled.
#pragma once

namespace engine::detail {

template <class T> struct Unshared {
    T* p = nullptr;
    Unshared() = default;
    Unshared(const Unshared&) {}
    Unshared& operator=(const Unshared&) { return *this; }
};

} // namespace engine::detail
