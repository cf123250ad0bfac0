// Lists of the render components that are active and enabled, per class, so the renderer
// walks them each frame without searching the scene or allocating. A component joins in its
// enabled hook and leaves in its disabled hook and its destructor. The lists hold components
// of every runtime; users filter by runtime.
#pragma once

#include <algorithm>
#include <vector>

namespace engine {

template <class T> struct RenderRegistry {
    static std::vector<T*>& list() {
        static std::vector<T*> items;
        return items;
    }
    static void add(T* item) {
        auto& l = list();
        if (std::find(l.begin(), l.end(), item) == l.end())
            l.push_back(item);
    }
    static void remove(T* item) {
        auto& l = list();
        auto it = std::find(l.begin(), l.end(), item);
        if (it != l.end())
            l.erase(it);
    }
};

} // namespace engine
