// Components: behaviour attached to a scene object, called by the runtime at fixed moments.
//
// Hook order: created (when its object is first active in a scene), enabled, first frame
// (before its first per-frame call), per frame, late per frame, fixed step, trigger
// enter/exit, 2D contact begin, scene loaded, IK pass, disabled, destroyed.
#pragma once

#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class SceneObject;
class Transform;
class Runtime;
class Collider;
class Collider2D;

class Component : public LivenessSource {
public:
    Component() = default;
    Component(const Component& o) : LivenessSource(o), enabled_(o.enabled_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    /// The class name, as listed for the script driver ("BlackScreen").
    virtual const char* typeName() const = 0;
    /// A copy with the same field values, not yet attached to any object.
    virtual std::unique_ptr<Component> clone() const = 0;
    /// Lists the fields for the dump, the script driver and the inspector.
    virtual void describe(FieldList&) {}
    /// After a clone of a whole hierarchy: every Ref into the original hierarchy already
    /// points at the copy (listed in describe() or not); override for other pointers.
    virtual void onCloned(const CloneMap&) {}

    // --- hooks -------------------------------------------------------------------------
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onAfterUpdate() {}
    virtual void onPhysicsStep() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onContact2DBegin(Collider2D&) {}
    virtual void onSceneLoaded(const std::string& /*sceneName*/, int /*buildIndex*/) {}
    virtual void onIKPass(int /*layer*/) {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // --- state -------------------------------------------------------------------------
    SceneObject& sceneObject() const { return *object_; }
    Transform& transform() const;
    Runtime& runtime() const;
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    /// Enabled and on an object active in the hierarchy of a scene.
    bool isActiveAndEnabled() const;
    bool created() const { return created_; }
    bool destroyed() const { return destroyRequested_; }

    // --- routines and timers -----------------------------------------------------------
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();
    /// Calls `fn` once after `delaySeconds` of game time.
    void invoke(std::function<void()> fn, float delaySeconds);
    /// Calls `fn` every `periodSeconds` of game time, the first time after `delaySeconds`
    /// (at once when the delay is 0).
    void invokeRepeating(std::function<void()> fn, float delaySeconds, float periodSeconds);
    void cancelInvokes();

private:
    friend class SceneObject;
    friend class Runtime;

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool enabledHookRan_ = false; // onEnable ran and onDisable has not yet
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyRequested_ = false;
};

/// Declares the class name and the copy used by clones. Put it first in a component's body.
#define VQ_COMPONENT(Type)                                                                         \
public:                                                                                            \
    static constexpr const char* kTypeName = #Type;                                                \
    const char* typeName() const override {                                                        \
        return kTypeName;                                                                          \
    }                                                                                              \
    std::unique_ptr<::engine::Component> clone() const override {                                  \
        return std::make_unique<Type>(*this);                                                      \
    }

} // namespace engine
