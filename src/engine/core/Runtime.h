// The runtime: scenes, objects, the frame loop, time, routines, timers, services and
// resources. One Runtime is current at a time (the game's, or a test's own).
//
// A frame (step):
//   1. time advances; services' beginFrame (input)
//   2. fixed steps at Time::fixedDeltaTime: physics-step hooks, then services' fixedStep (physics)
//   3. first-frame hooks of components not yet started
//   4. per-frame hooks; routines whose wait is over; timers that are due
//   5. services' afterUpdate; after-update hooks; services' afterAllUpdates (animation, IK)
//   6. end of frame: deferred destroys, then a requested scene load
//
// Where state lives (read this before adding any):
//   - Per-run state is a runtime service: rt.service<T>() makes it on first use and it goes
//     with the runtime (input, physics, UI, audio, animation, web requests, the ads pump).
//     Static names the game calls (AudioListener::volume(), Tweener, Camera::main()) are
//     thin wrappers over the current runtime's service.
//   - A class-wide field of a game class (HumanController::SelectedCar) is listed in the
//     class's describeClass and registered in its .cpp with one RegisterClassFields line;
//     every new Runtime puts it back to its start value, so each run and each test starts
//     clean. App, Browser and Screen keep their per-run values the same way.
//   - Components a system visits every frame join a kind list (joinKind / enabledOfKind)
//     instead of being searched for.
//   - Process-wide on purpose: the stored preferences and the data folder (opened before
//     any runtime, and by `velqor prefs` without one), the GL device, the font folder, and
//     the tables of registered class fields.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Service.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

struct SceneInfo {
    std::string name;
    int buildIndex = 0;
    std::function<void(Scene&)> build;
};

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// The runtime the game runs in (the last one constructed and still alive).
    static Runtime& current();
    static bool hasCurrent();

    // --- scenes --------------------------------------------------------------------------
    void registerScene(std::string name, int buildIndex, std::function<void(Scene&)> build);
    const SceneInfo* sceneInfo(std::string_view name) const;
    const std::vector<SceneInfo>& registeredScenes() const { return scenes_; }
    /// Loads `name` at the end of this frame. Unknown names are logged and ignored.
    void loadScene(const std::string& name);
    /// Loads `name` now (start-up, tests and the script driver's set-up).
    bool loadSceneNow(const std::string& name);
    Scene& activeScene() { return *active_; }
    /// The active scene followed by the scene of objects that survive loads.
    std::vector<Scene*> loadedScenes();
    /// Keeps a root object (and its hierarchy) alive across scene loads.
    void keepAcrossLoads(SceneObject& root);

    // --- objects -------------------------------------------------------------------------
    /// An active root object in the active scene.
    SceneObject& createObject(std::string name);
    /// A root object in the template store: never active in a scene, cloned by instantiate.
    SceneObject& createTemplate(std::string name);
    /// Deep copy of `original` (hierarchy, components and field values) into the active scene.
    SceneObject& instantiate(const SceneObject& original, Transform* parent = nullptr);
    SceneObject& instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                             Transform* parent = nullptr);
    /// Deferred to the end of the frame; gone for finds at once.
    void destroy(SceneObject& object);
    void destroy(Component& component);

    /// The first active object with this name, in hierarchy order.
    SceneObject* find(std::string_view name);
    SceneObject* findWithTag(std::string_view tag);
    std::vector<SceneObject*> findAllWithTag(std::string_view tag);
    /// A slash path from a scene root, inactive objects included.
    SceneObject* findPath(std::string_view path);
    /// The first object of this name, active or not, in hierarchy order.
    SceneObject* findAnyByName(std::string_view name);
    template <class T> T* findObjectOfType() {
        T* found = nullptr;
        forEachActiveComponent([&](Component& c) {
            if (!found)
                found = dynamic_cast<T*>(&c);
        });
        return found;
    }
    template <class T> std::vector<T*> findObjectsOfType() {
        std::vector<T*> out;
        forEachActiveComponent([&](Component& c) {
            if (auto* t = dynamic_cast<T*>(&c))
                out.push_back(t);
        });
        return out;
    }
    /// Every live object in hierarchy order (active or not), for the dump and finds.
    void forEachObject(const std::function<void(SceneObject&)>& fn);

    // --- components by kind --------------------------------------------------------------
    /// The enabled components of kind T, in the order they joined. Components that a system
    /// visits every frame (cameras, lights, renderers, canvases) join in their enabled hook and
    /// leave in their disabled hook and destructor, so the system reads a list instead of
    /// walking the scene, and a steady frame allocates nothing.
    template <class T> const std::vector<T*>& enabledOfKind() { return kind<T>().items; }
    template <class T> void joinKind(T* component) {
        auto& k = kind<T>();
        if (std::find(k.items.begin(), k.items.end(), component) == k.items.end()) {
            k.items.push_back(component);
            ++k.version;
        }
    }
    template <class T> void leaveKind(T* component) {
        auto& k = kind<T>();
        auto it = std::find(k.items.begin(), k.items.end(), component);
        if (it != k.items.end()) {
            k.items.erase(it);
            ++k.version;
        }
    }
    /// Changes whenever a component joins or leaves kind T.
    template <class T> std::uint64_t kindVersion() { return kind<T>().version; }
    /// Changes whenever an object changes its parent, its place among its siblings or its
    /// scene: systems that keep their kind in hierarchy order re-sort then.
    std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }
    void hierarchyChanged() { ++hierarchyVersion_; }

    /// The number of the last frame a GPU renderer drew (0: none has, as with no renderer or
    /// a null one); the objects it drew carry it as their SceneObject::seenFrame.
    std::uint64_t lastDrawnFrame() const { return lastDrawnFrame_; }
    void setLastDrawnFrame(std::uint64_t frame) { lastDrawnFrame_ = frame; }

    // --- frame ---------------------------------------------------------------------------
    /// Runs one frame of `frameSeconds` (unscaled).
    void step(float frameSeconds);
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    Resources& resources() { return resources_; }

    template <class S> S& service() {
        auto key = std::type_index(typeid(S));
        auto it = serviceIndex_.find(key);
        if (it != serviceIndex_.end())
            return static_cast<S&>(*it->second);
        auto owned = std::make_unique<S>(*this);
        S& ref = *owned;
        addService(key, std::move(owned));
        return ref;
    }
    template <class S> S* findService() {
        auto it = serviceIndex_.find(std::type_index(typeid(S)));
        return it == serviceIndex_.end() ? nullptr : static_cast<S*>(it->second);
    }

    /// While held, objects made active are announced (created/enabled hooks) only when the
    /// outermost batch ends, so content can set fields after adding components.
    class ActivationBatch {
    public:
        explicit ActivationBatch(Runtime& rt);
        ~ActivationBatch();
        ActivationBatch(const ActivationBatch&) = delete;
        ActivationBatch& operator=(const ActivationBatch&) = delete;

    private:
        Runtime& rt_;
    };

    // --- used by components and objects --------------------------------------------------
    RoutineId startRoutine(Component& owner, Routine routine);
    void stopRoutine(RoutineId id);
    void stopRoutines(const Component& owner);
    void addTimer(Component& owner, std::function<void()> fn, float delay, float period);
    void cancelTimers(const Component& owner);
    void objectActivityChanged(SceneObject& object, bool wasActive);
    void componentAttached(Component& component);
    void componentEnabledChanged(Component& component);
    std::size_t routineCount() const;

private:
    struct RoutineRecord {
        unsigned long id;
        Component* owner;
        std::weak_ptr<Liveness> ownerAlive;
        Routine::Handle handle;
    };
    struct TimerRecord {
        Component* owner;
        std::weak_ptr<Liveness> ownerAlive;
        double fireAt;
        float period; // <= 0: once
        std::function<void()> fn;
    };

    void addService(std::type_index key, std::unique_ptr<Service> service);
    /// Services made during a phase join the frame once that phase is over.
    void mergeNewServices();
    template <class Fn> void forEachService(Fn fn) {
        ++servicePhaseDepth_;
        for (std::size_t i = 0; i < services_.size(); ++i)
            fn(*services_[i]);
        --servicePhaseDepth_;
        mergeNewServices();
    }
    void forEachActiveComponent(const std::function<void(Component&)>& fn);
    static void walkTree(SceneObject& object, const std::function<void(SceneObject&)>& fn);
    void activate(SceneObject& object);
    void deactivate(SceneObject& object);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void flushActivations();
    void runStarts();
    void runRoutines();
    void runTimers();
    void flushDestroys();
    void freeObject(SceneObject& object);
    void finishDestroy(SceneObject& object);
    void finishDestroy(Component& c);
    void performSceneLoad(const SceneInfo& info);
    void runPendingLoads();
    std::unique_ptr<SceneObject> cloneTree(const SceneObject& original, CloneMap& map,
                                           Scene* scene);

    struct KindBase {
        virtual ~KindBase() = default;
    };
    template <class T> struct Kind : KindBase {
        std::vector<T*> items;
        std::uint64_t version = 0;
    };
    template <class T> Kind<T>& kind() {
        auto& slot = kinds_[std::type_index(typeid(T))];
        if (!slot)
            slot = std::make_unique<Kind<T>>();
        return static_cast<Kind<T>&>(*slot);
    }

    // First, so they are freed last: components leave their kinds while being destroyed.
    std::unordered_map<std::type_index, std::unique_ptr<KindBase>> kinds_;
    std::uint64_t hierarchyVersion_ = 0;
    std::uint64_t lastDrawnFrame_ = 0;

    Time time_;
    Random random_;
    Resources resources_;
    std::vector<SceneInfo> scenes_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> survivors_;
    std::unique_ptr<Scene> templates_;
    std::optional<std::string> pendingLoad_;

    std::vector<Component*> live_; // components whose enabled hook ran, in that order
    std::vector<Component*> startQueue_;
    std::vector<SceneObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<SceneObject*> pendingActivations_;
    int batchDepth_ = 0;
    bool liveDirty_ = false;

    std::vector<RoutineRecord> routines_;
    unsigned long nextRoutineId_ = 1;
    std::vector<TimerRecord> timers_;

    std::vector<std::unique_ptr<Service>> services_;
    std::vector<std::unique_ptr<Service>> newServices_;
    int servicePhaseDepth_ = 0;
    std::map<std::type_index, Service*> serviceIndex_;
    Runtime* previous_ = nullptr;
};

} // namespace engine
