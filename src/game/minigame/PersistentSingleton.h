// PersistentSingleton<T>: a reusable single-instance base for components that outlive scene
// loads. Instance finds the live T, or makes a hidden object for one; a second T created
// while one is recorded destroys its own object. No mini-game class derives from it yet.
#pragma once

#include "engine/core/Runtime.h"

#include <string>

namespace game::minigame {

template <class T> class PersistentSingleton : public engine::Component {
public:
    static inline engine::Ref<T> _instance;

    static T* Instance() {
        if (!_instance) {
            engine::Runtime& rt = engine::Runtime::current();
            _instance = rt.findObjectOfType<T>();
            if (!_instance) {
                // Our runtime has no editor to hide objects from or save them to; the object
                // is simply a root that survives loads.
                engine::SceneObject& o =
                    rt.createObject(std::string("(singleton) ") + T::kTypeName);
                rt.keepAcrossLoads(o);
                _instance = &o.addComponent<T>();
            }
        }
        return _instance.get();
    }

    void onCreate() override {
        // Only a root object is kept: keeping a child would keep everything above it.
        if (!sceneObject().parent())
            runtime().keepAcrossLoads(sceneObject());
        T* self = static_cast<T*>(this);
        if (_instance && _instance.get() != self)
            runtime().destroy(sceneObject());
        else
            _instance = self;
    }
};

} // namespace game::minigame
