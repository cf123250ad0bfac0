// A loaded scene: its name, build index and root objects, in hierarchy order.
#pragma once

#include "engine/core/SceneObject.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Runtime;

class Scene {
public:
    Scene(Runtime& runtime, std::string name, int buildIndex, bool live)
        : runtime_(&runtime), name_(std::move(name)), buildIndex_(buildIndex), live_(live) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    /// False for the template store: its objects never get hooks.
    bool live() const { return live_; }
    Runtime& runtime() const { return *runtime_; }

    /// Creates an active root object.
    SceneObject& create(std::string name);
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    /// A root by name (inactive included); nullptr when none.
    SceneObject* root(std::string_view name) const;

private:
    friend class Runtime;
    friend class SceneObject;
    friend class Transform;

    Runtime* runtime_;
    std::string name_;
    int buildIndex_;
    bool live_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

} // namespace engine
