/*
 * Builds root objects that the scene owns and finds roots by exact name, passing over destroyed
 * ones.
 */
#include "engine/core/Scene.h"

#include "engine/core/Runtime.h"

namespace engine {

SceneObject& Scene::create(std::string name) {
    auto obj = std::make_unique<SceneObject>(*runtime_, std::move(name));
    SceneObject& ref = *obj;
    ref.scene_ = this;
    roots_.push_back(std::move(obj));
    // Comes last, so the runtime is told about a root already linked to its scene.
    runtime_->objectActivityChanged(ref, false);
    return ref;
}

SceneObject* Scene::root(std::string_view name) const {
    for (auto& r : roots_)
        if (!r->destroyed() && r->name() == name)
            return r.get();
    return nullptr;
}

} // namespace engine
