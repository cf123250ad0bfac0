// Resources by path: content registers assets ("Inputs/SteeringWheel") and templates by
// path; loading a path returns the same object every time.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

namespace engine {

class SceneObject;

class Resources {
public:
    template <class T> void add(const std::string& path, std::shared_ptr<T> asset) {
        assets_.insert_or_assign(path, Entry{std::type_index(typeid(T)), std::move(asset), {}});
    }
    /// Registers a maker that runs on the first load of `path`.
    template <class T>
    void addLazy(const std::string& path, std::function<std::shared_ptr<T>()> make) {
        assets_.insert_or_assign(path, Entry{std::type_index(typeid(T)), nullptr,
                                             [make] { return std::shared_ptr<void>(make()); }});
    }
    /// The asset at `path`, or nullptr when none of that type is registered there.
    template <class T> std::shared_ptr<T> load(const std::string& path) {
        auto it = assets_.find(path);
        if (it == assets_.end() || it->second.type != std::type_index(typeid(T)))
            return nullptr;
        if (!it->second.asset && it->second.make)
            it->second.asset = it->second.make();
        return std::static_pointer_cast<T>(it->second.asset);
    }
    bool has(const std::string& path) const { return assets_.count(path) > 0; }

    void addTemplate(const std::string& path, SceneObject& object) { templates_[path] = &object; }
    SceneObject* loadTemplate(const std::string& path) const {
        auto it = templates_.find(path);
        return it == templates_.end() ? nullptr : it->second;
    }

private:
    struct Entry {
        std::type_index type;
        std::shared_ptr<void> asset;
        std::function<std::shared_ptr<void>()> make;
    };
    std::map<std::string, Entry> assets_;
    std::map<std::string, SceneObject*> templates_; // owned by the runtime's template store
};

} // namespace engine
