/*
 * Keeps a tree of objects in which each parent owns its children and components. Activity is
 * computed on demand from the object's own flag, its ancestors' flags and its scene, so a parent's
 * change needs no cached copies updated below it. Flag changes, new children and attached
 * components are reported to the runtime once the links are set.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace engine {

SceneObject::SceneObject(Runtime& runtime, std::string name)
    : runtime_(&runtime), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
    // Children first, then components in reverse order of attachment.
    children_.clear();
    // Popping from the back fixes the order, which vector::clear leaves unspecified.
    while (!components_.empty())
        components_.pop_back();
}

bool SceneObject::isTemplate() const {
    return scene_ && !scene_->live();
}

bool SceneObject::parentsActive() const {
    // Starts at the parent, so the object's own flag is not counted and a root yields true.
    for (const SceneObject* p = parent_; p; p = p->parent_)
        if (!p->activeSelf_)
            return false;
    return true;
}

bool SceneObject::activeInHierarchy() const {
    return activeSelf_ && !destroyRequested_ && scene_ && scene_->live() && parentsActive();
}

bool SceneObject::activeInHierarchyOrTemplate() const {
    if (isTemplate())
        return activeSelf_ && parentsActive();
    return activeInHierarchy();
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active)
        return;
    // Must be read before the flag flips, or the old state is lost.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    runtime_->objectActivityChanged(*this, was);
}

SceneObject& SceneObject::createChild(std::string name) {
    auto child = std::make_unique<SceneObject>(*runtime_, std::move(name));
    SceneObject& ref = *child;
    ref.parent_ = this;
    ref.scene_ = scene_;
    children_.push_back(std::move(child));
    runtime_->objectActivityChanged(ref, false);
    return ref;
}

std::string SceneObject::path() const {
    std::string p = name_;
    // Prepends each ancestor: "Wheel" under "Car" becomes "Car/Wheel".
    for (const SceneObject* o = parent_; o; o = o->parent_)
        p = o->name_ + "/" + p;
    return p;
}

SceneObject& SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_)
        o = o->parent_;
    return *o;
}

Component& SceneObject::attach(std::unique_ptr<Component> component) {
    Component& ref = *component;
    ref.object_ = this;
    components_.push_back(std::move(component));
    runtime_->componentAttached(ref);
    return ref;
}

} // namespace engine
