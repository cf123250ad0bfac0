// Scene objects: a name, a tag, a layer, an active flag, a transform, components and
// ordered children. Objects live in a scene (or in the template store, where they get no
// hooks) and are created through the Runtime or as children of another object.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Scene;
class Runtime;

class SceneObject : public LivenessSource {
public:
    SceneObject(Runtime& runtime, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    /// Itself and all its parents active, in a live scene.
    bool activeInHierarchy() const;
    /// Runs the enabled/disabled hooks of everything whose activity changes.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Runtime& runtime() const { return *runtime_; }
    /// The scene that holds this object (the template store for templates).
    Scene* scene() const { return scene_; }
    /// In the template store: never active, gets no hooks, cloned by Runtime::instantiate.
    bool isTemplate() const;
    /// Destroy was asked for: the object is already gone for finds.
    bool destroyed() const { return destroyRequested_; }

    /// The number of the last rendered frame (Runtime::lastDrawnFrame) that drew this object
    /// or anything under it, in any camera's view or the sun's shadow map; 0 when none has.
    std::uint64_t seenFrame() const { return seenFrame_; }
    /// Marks this object and its ancestors as drawn in `frame` (the walk up stops at the
    /// first one marked already).
    void markSeen(std::uint64_t frame) {
        for (SceneObject* o = this; o && o->seenFrame_ != frame; o = o->parent_)
            o->seenFrame_ = frame;
    }

    // --- hierarchy -----------------------------------------------------------------------
    SceneObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    /// Creates an (active) child object.
    SceneObject& createChild(std::string name);
    /// Slash path from the scene root ("Canvas/Phone/Screen").
    std::string path() const;
    SceneObject& root();

    // --- components ----------------------------------------------------------------------
    template <class T, class... Args> T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }
    Component& attach(std::unique_ptr<Component> component);

    template <class T> T* getComponent() const {
        for (auto& c : components_)
            if (!c->destroyRequested_)
                if (auto* t = dynamic_cast<T*>(c.get()))
                    return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyRequested_)
                if (auto* t = dynamic_cast<T*>(c.get()))
                    out.push_back(t);
        return out;
    }
    /// Self first, then descendants in hierarchy order.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchyOrTemplate())
            return nullptr;
        if (T* t = getComponent<T>())
            return t;
        for (auto& ch : children_)
            if (T* t = ch->getComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T> T* getComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (T* t = o->getComponent<T>())
                return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Runtime;
    friend class Transform;
    friend class Component;
    friend class Scene;

    template <class T> void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchyOrTemplate())
            return;
        for (T* t : getComponents<T>())
            out.push_back(t);
        for (auto& ch : children_)
            ch->collectInChildren<T>(out, includeInactive);
    }
    bool activeInHierarchyOrTemplate() const;
    bool parentsActive() const;

    Runtime* runtime_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyRequested_ = false;
    bool survivesLoads_ = false;
    std::uint64_t seenFrame_ = 0;
    Scene* scene_ = nullptr;
    SceneObject* parent_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<SceneObject>> children_;
};

} // namespace engine
