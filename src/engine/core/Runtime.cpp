/*
 * Runs the object world: it owns the scenes, activates and frees their objects, and steps every
 * started component through each frame. In step, the clocks advance first, then fixed steps,
 * starts, updates, routines, timers and late updates run, and only then are queued destroys
 * carried out and a requested scene loaded. Hooks may change the world while it is being walked,
 * so shared lists such as live_, routines_ and timers_ are walked by index, and dead entries are
 * blanked first and erased later. Activation can be held back by a batch, which lets a scene or
 * clone be complete before its first hook runs.
 */
#include "engine/core/Runtime.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace engine {

namespace {
// The runtime that the free functions below and current() use. Each constructor saves the earlier
// value in previous_ and the destructor puts it back, so runtimes can nest.
Runtime* g_current = nullptr;
} // namespace

namespace detail {
// Lets the waits in Routine.h read the clock without knowing Runtime. These three functions need a
// current runtime, as current() asserts.
double gameTimeNow() {
    return Runtime::current().time().time();
}
double unscaledTimeNow() {
    return Runtime::current().time().unscaledTime();
}
long frameCountNow() {
    return Runtime::current().time().frameCount();
}
} // namespace detail

// The screen size is per run as well: the renderer of each run sets it.
static const RegisterClassFields screenFields{
    "Screen",
    [](FieldList& f) {
        f.addComputed("width", FieldKind::Int, [] { return std::to_string(Screen::width()); });
        f.addComputed("height", FieldKind::Int, [] { return std::to_string(Screen::height()); });
    },
    [] { Screen::setSize(1280, 720); }};

Runtime::Runtime() {
    active_ = std::make_unique<Scene>(*this, "", -1, true);
    survivors_ = std::make_unique<Scene>(*this, "KeptAcrossLoads", -1, true);
    templates_ = std::make_unique<Scene>(*this, "Templates", -1, false);
    previous_ = g_current;
    g_current = this;
    ClassFields::instance().resetAll(); // class-wide game fields start each run clean
}

Runtime::~Runtime() {
    // Announce the end to every live component, then free everything.
    for (Scene* s : {active_.get(), survivors_.get()})
        for (auto& root : s->roots_)
            if (!root->destroyRequested_)
                destroy(*root);
    // Runs the destroy hooks while the scenes, the services and g_current are still in place, so a
    // hook can use them.
    flushDestroys();
    for (auto& r : routines_)
        if (r.handle)
            r.handle.destroy();
    routines_.clear();
    timers_.clear();
    active_.reset();
    survivors_.reset();
    templates_.reset();
    // Services go after the scenes, so they outlive the components.
    services_.clear();
    newServices_.clear();
    if (g_current == this)
        g_current = previous_;
}

Runtime& Runtime::current() {
    assert(g_current && "no Runtime exists: construct one first");
    return *g_current;
}

bool Runtime::hasCurrent() {
    return g_current != nullptr;
}

// --- scenes --------------------------------------------------------------------------------

void Runtime::registerScene(std::string name, int buildIndex, std::function<void(Scene&)> build) {
    // Names are unique: registering a name again replaces its build index and builder instead of
    // adding a second entry.
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.name == name; });
    if (it != scenes_.end())
        *it = SceneInfo{std::move(name), buildIndex, std::move(build)};
    else
        scenes_.push_back(SceneInfo{std::move(name), buildIndex, std::move(build)});
}

// Returns nullptr for an unknown name. The pointer leads into scenes_, so it holds only as long as
// that entry stays in place.
const SceneInfo* Runtime::sceneInfo(std::string_view name) const {
    for (auto& s : scenes_)
        if (s.name == name)
            return &s;
    return nullptr;
}

// Only records the request; step carries it out after the frame's hooks and destroys. A later
// request in the same frame replaces an earlier one, while an unknown name leaves the earlier one
// standing.
void Runtime::loadScene(const std::string& name) {
    if (!sceneInfo(name)) {
        log::error("Scene '" + name + "' is not registered and cannot be loaded");
        return;
    }
    pendingLoad_ = name;
}

// Loads before it returns and drops any request still pending. The old scene's objects are freed
// on the way, so code running inside one of them must use loadScene instead.
bool Runtime::loadSceneNow(const std::string& name) {
    const SceneInfo* info = sceneInfo(name);
    if (!info) {
        log::error("Scene '" + name + "' is not registered and cannot be loaded");
        return false;
    }
    pendingLoad_.reset();
    performSceneLoad(*info);
    runPendingLoads();
    return true;
}

void Runtime::runPendingLoads() {
    // A scene whose objects ask for another scene as they are created (a stored choice that
    // skips a screen) goes on at once, so the skipped scene never reaches the screen.
    for (int chained = 0; pendingLoad_ && chained < 8; ++chained) {
        // The request is copied and cleared before the load, so that one made during the load is
        // kept for the next round. After 8 rounds a remaining request waits for the next call, so
        // two scenes that keep asking for each other cannot hang the frame.
        std::string name = *pendingLoad_;
        pendingLoad_.reset();
        if (const SceneInfo* info = sceneInfo(name))
            performSceneLoad(*info);
    }
}

std::vector<Scene*> Runtime::loadedScenes() {
    return {active_.get(), survivors_.get()};
}

// Moves the whole tree that holds the object, even when a child is passed in. A root that is
// already kept, or a template, is left alone.
void Runtime::keepAcrossLoads(SceneObject& object) {
    SceneObject& root = object.root();
    if (root.scene_ == survivors_.get() || root.isTemplate())
        return;
    root.survivesLoads_ = true;
    auto& list = root.scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &root; });
    if (it == list.end())
        return;
    auto owned = std::move(*it);
    list.erase(it);
    // Every object in the tree needs the new scene pointer: finishDestroy looks in scene_->roots_
    // for the owner of a root, and the old scene object goes away at the next load.
    std::function<void(SceneObject&)> setScene = [&](SceneObject& o) {
        o.scene_ = survivors_.get();
        for (auto& c : o.children_)
            setScene(*c);
    };
    setScene(root);
    survivors_->roots_.push_back(std::move(owned));
    hierarchyChanged();
}

// Replaces the active scene; objects in survivors_ are not touched. The order is old hooks and
// frees, new scene object, build, activation, then onSceneLoaded.
void Runtime::performSceneLoad(const SceneInfo& info) {
    // Everything of the old scene goes, with its hooks, before the new one is built.
    for (auto& root : active_->roots_)
        if (!root->destroyRequested_)
            destroy(*root);
    flushDestroys();
    // Keep the old scene object alive until its objects are freed (they were, above).
    active_ = std::make_unique<Scene>(*this, info.name, info.buildIndex, true);
    {
        // Holds back the hooks until the builder has returned, so an onCreate can find objects
        // that were built after its own. The inner block closes the batch before onSceneLoaded is
        // sent.
        ActivationBatch batch(*this);
        if (info.build)
            info.build(*active_);
    }
    // live_ also holds the components of kept objects, so they hear of the new scene too. The hook
    // may enable components and grow live_, hence the index.
    for (std::size_t i = 0; i < live_.size(); ++i)
        if (Component* c = live_[i])
            if (c->isActiveAndEnabled())
                c->onSceneLoaded(info.name, info.buildIndex);
    forEachService([](Service& s) { s.sceneLoaded(); });
}

// --- objects -------------------------------------------------------------------------------

SceneObject& Runtime::createObject(std::string name) {
    return active_->create(std::move(name));
}

SceneObject& Runtime::createTemplate(std::string name) {
    return templates_->create(std::move(name));
}

// Copies an object and its subtree without running any activation hook or linking the result to an
// owner. Objects and components already marked for destruction are left out. The map and the
// fixups receive each original with its copy, for instantiate to use afterwards.
std::unique_ptr<SceneObject> Runtime::cloneTree(const SceneObject& original, CloneMap& map,
                                                Scene* scene) {
    auto copy = std::make_unique<SceneObject>(*this, original.name_);
    copy->tag_ = original.tag_;
    copy->layer_ = original.layer_;
    copy->activeSelf_ = original.activeSelf_;
    copy->scene_ = scene;
    copy->transform_.setLocalPosition(original.transform_.localPosition());
    copy->transform_.setLocalRotation(original.transform_.localRotation());
    copy->transform_.setLocalScale(original.transform_.localScale());
    map.add(&original, copy.get());
    // Byte distance from an original to its copy. With an original at address 1000 and its copy at
    // 5000 it is 4000, so a Ref holding 1016 is later moved to 5016.
    auto distance = [](const void* from, const void* to) {
        return reinterpret_cast<const char*>(to) - reinterpret_cast<const char*>(from);
    };
    // Set only while instantiate is cloning and used here without a check, so cloneTree has to be
    // called from there.
    detail::CloneFixups* fixups = detail::CloneFixups::active();
    fixups->moved(original.liveness().get(), distance(&original, copy.get()), copy->liveness());
    for (auto& c : original.components_) {
        if (c->destroyRequested_)
            continue;
        std::unique_ptr<Component> cc = c->clone();
        cc->object_ = copy.get();
        map.add(c.get(), cc.get());
        fixups->moved(c->liveness().get(), distance(c.get(), cc.get()), cc->liveness());
        copy->components_.push_back(std::move(cc));
    }
    for (auto& ch : original.children_) {
        if (ch->destroyRequested_)
            continue;
        auto child = cloneTree(*ch, map, scene);
        child->parent_ = copy.get();
        copy->children_.push_back(std::move(child));
    }
    return copy;
}

// Uses the original's own position and rotation, so the copy appears where the original is.
SceneObject& Runtime::instantiate(const SceneObject& original, Transform* parent) {
    return instantiate(original, original.transform_.position(), original.transform_.rotation(),
                       parent);
}

SceneObject& Runtime::instantiate(const SceneObject& original, Vector3 position,
                                  Quaternion rotation, Transform* parent) {
    // Declared first so that it closes last: the copy's hooks run as this function returns, when
    // Refs, parent, pose and onCloned are all done. Inside an outer batch they wait for that one
    // to close.
    ActivationBatch batch(*this);
    CloneMap map;
    Scene* scene = parent ? parent->sceneObject().scene_ : active_.get();
    // Every Ref copied with the hierarchy is noted, then pointed at the copies of its target.
    detail::CloneFixups fixups;
    // The outer value is saved because a clone may itself be made while another is in progress;
    // each then notes only its own Refs.
    detail::CloneFixups* outer = std::exchange(detail::CloneFixups::active(), &fixups);
    auto copy = cloneTree(original, map, scene);
    // Put back before apply, so Refs copied from here on are no longer noted in this clone's list.
    detail::CloneFixups::active() = outer;
    fixups.apply();
    SceneObject& ref = *copy;
    if (parent) {
        ref.parent_ = &parent->sceneObject();
        parent->sceneObject().children_.push_back(std::move(copy));
    } else {
        active_->roots_.push_back(std::move(copy));
    }
    // Set once the parent link exists, replacing the local position and rotation copied by
    // cloneTree. The copied local scale stays.
    ref.transform_.setPosition(position);
    ref.transform_.setRotation(rotation);

    // Components with other pointers into the hierarchy (bone lists) fix them here.
    std::function<void(SceneObject&)> cloned = [&](SceneObject& o) {
        for (auto& c : o.components_)
            c->onCloned(map);
        for (auto& ch : o.children_)
            cloned(*ch);
    };
    cloned(ref);
    // A new copy has never been active, so false makes it count as newly activated if it and its
    // parents are active.
    objectActivityChanged(ref, false);
    return ref;
}

// Runs the disable hooks now but frees the object only in flushDestroys, so pointers to it stay
// usable until then. A second call does nothing.
void Runtime::destroy(SceneObject& object) {
    if (object.destroyRequested_)
        return;
    std::function<void(SceneObject&)> mark = [&](SceneObject& o) {
        o.destroyRequested_ = true;
        for (auto& c : o.children_)
            mark(*c);
    };
    bool wasActive = object.activeInHierarchy();
    // Comes before mark, so the disable hooks still see destroyRequested_ unset on this object.
    if (wasActive)
        deactivate(object); // disabled hooks now; the object is gone for finds at once
    mark(object);
    // Only the top object is queued; its children go with it in finishDestroy.
    destroyQueue_.push_back(&object);
}

void Runtime::destroy(Component& component) {
    if (component.destroyRequested_)
        return;
    // onDisable is paired with onEnable: a component whose enabled hook has not run is not told
    // that it is disabled.
    if (component.enabledHookRan_)
        disableComponent(component);
    component.destroyRequested_ = true;
    componentDestroyQueue_.push_back(&component);
}

// Visits parents before children and skips a whole subtree once its top is marked for destruction.
// The index keeps the walk valid if fn adds children.
void Runtime::walkTree(SceneObject& o, const std::function<void(SceneObject&)>& fn) {
    if (o.destroyRequested_)
        return;
    fn(o);
    for (std::size_t i = 0; i < o.children_.size(); ++i)
        walkTree(*o.children_[i], fn);
}

void Runtime::forEachObject(const std::function<void(SceneObject&)>& fn) {
    // No list of scenes and no recursive std::function: finds by name or tag run every frame
    // (a follow camera looking for its target) and must not allocate.
    for (Scene* s : {active_.get(), survivors_.get()})
        for (std::size_t i = 0; i < s->roots_.size(); ++i)
            walkTree(*s->roots_[i], fn);
}

// Finds active objects only, and looks in the active scene before the kept objects. The first
// match wins, though the walk still visits the rest.
SceneObject* Runtime::find(std::string_view name) {
    SceneObject* found = nullptr;
    forEachObject([&](SceneObject& o) {
        if (!found && o.name_ == name && o.activeInHierarchy())
            found = &o;
    });
    return found;
}

// Like find, but inactive objects count as well; those marked for destruction do not.
SceneObject* Runtime::findAnyByName(std::string_view name) {
    SceneObject* found = nullptr;
    forEachObject([&](SceneObject& o) {
        if (!found && o.name_ == name)
            found = &o;
    });
    return found;
}

SceneObject* Runtime::findWithTag(std::string_view tag) {
    SceneObject* found = nullptr;
    forEachObject([&](SceneObject& o) {
        if (!found && o.tag_ == tag && o.activeInHierarchy())
            found = &o;
    });
    return found;
}

std::vector<SceneObject*> Runtime::findAllWithTag(std::string_view tag) {
    std::vector<SceneObject*> out;
    forEachObject([&](SceneObject& o) {
        if (o.tag_ == tag && o.activeInHierarchy())
            out.push_back(&o);
    });
    return out;
}

SceneObject* Runtime::findPath(std::string_view path) {
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    // For "/World/Car/Wheel" the root name is "World" and the rest "Car/Wheel". Without a slash
    // the whole path is the root name and the rest is empty. If the rest is not found under the
    // active scene's root, the kept scene is tried.
    std::size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (Scene* s : loadedScenes())
        if (SceneObject* root = s->root(rootName)) {
            if (rest.empty())
                return root;
            if (Transform* t = root->transform().find(rest))
                return &t->sceneObject();
        }
    return nullptr;
}

// The components are walked with iterators, so fn must not add a component to the object being
// visited. Destroying one is fine, as that only queues it.
void Runtime::forEachActiveComponent(const std::function<void(Component&)>& fn) {
    forEachObject([&](SceneObject& o) {
        if (!o.activeInHierarchy())
            return;
        for (auto& c : o.components_)
            if (c->enabled_ && !c->destroyRequested_)
                fn(*c);
    });
}

// --- activation ----------------------------------------------------------------------------

Runtime::ActivationBatch::ActivationBatch(Runtime& rt) : rt_(rt) {
    // Batches nest: a scene builder that calls instantiate takes the depth from 1 to 2 and back,
    // and nothing is announced until it reaches 0.
    ++rt_.batchDepth_;
}

Runtime::ActivationBatch::~ActivationBatch() {
    if (--rt_.batchDepth_ == 0)
        rt_.flushActivations();
}

// The caller passes the state from before its change, and nothing happens if the result is the
// same. Activation may be queued by a batch, but deactivation always runs at once.
void Runtime::objectActivityChanged(SceneObject& object, bool wasActive) {
    bool isActive = object.activeInHierarchy();
    if (isActive == wasActive)
        return;
    if (isActive) {
        if (batchDepth_ > 0)
            pendingActivations_.push_back(&object);
        else
            activate(object);
    } else {
        deactivate(object);
    }
}

void Runtime::componentAttached(Component& c) {
    SceneObject& o = *c.object_;
    if (!o.activeInHierarchy())
        return;
    // Queues the whole object even if it is already active. That is harmless, because activate
    // passes over components whose hooks have run.
    if (batchDepth_ > 0) {
        pendingActivations_.push_back(&o);
        return;
    }
    if (!c.created_) {
        c.created_ = true;
        c.onCreate();
    }
    // Tested again because onCreate may have disabled or destroyed the component, or deactivated
    // its object.
    if (c.enabled_ && !c.destroyRequested_ && o.activeInHierarchy())
        enableComponent(c);
}

// Changes on an inactive object, or before onCreate, need no action here: activate reads enabled_
// when the object's turn comes.
void Runtime::componentEnabledChanged(Component& c) {
    if (!c.object_->activeInHierarchy() || !c.created_)
        return;
    if (c.enabled_ && !c.enabledHookRan_)
        enableComponent(c);
    else if (!c.enabled_ && c.enabledHookRan_)
        disableComponent(c);
}

void Runtime::flushActivations() {
    // Objects queued during a batch: announce each still-active one once, in queue order.
    std::vector<SceneObject*> queue;
    // Taken out first, since a hook run below may open a batch of its own, which fills and flushes
    // pendingActivations_ during this loop.
    queue.swap(pendingActivations_);
    for (SceneObject* o : queue)
        if (o->activeInHierarchy())
            activate(*o);
}

void Runtime::activate(SceneObject& object) {
    if (!object.activeInHierarchy())
        return;
    // Created hooks of this object first, then enabled hooks, then the children.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        // Each component gets onCreate and then onEnable before the next one has its turn, so an
        // enabled hook may run before a later sibling's onCreate.
        Component& c = *object.components_[i];
        if (!c.created_ && !c.destroyRequested_) {
            c.created_ = true;
            c.onCreate();
        }
        if (!object.activeInHierarchy())
            return; // a created hook deactivated or destroyed its own object
        if (c.enabled_ && !c.enabledHookRan_ && !c.destroyRequested_)
            enableComponent(c);
    }
    for (std::size_t i = 0; i < object.children_.size(); ++i)
        if (object.children_[i]->activeSelf_)
            activate(*object.children_[i]);
}

// Works from the leaves up, the reverse of activate, so children are disabled before their
// parent's components.
void Runtime::deactivate(SceneObject& object) {
    for (std::size_t i = 0; i < object.children_.size(); ++i)
        deactivate(*object.children_[i]);
    for (auto& c : object.components_)
        if (c->enabledHookRan_)
            disableComponent(*c);
}

void Runtime::enableComponent(Component& c) {
    // The flag and the live_ entry are set before onEnable, so a hook that disables its own
    // component finds the state disableComponent expects.
    c.enabledHookRan_ = true;
    live_.push_back(&c);
    // onStart runs once in a component's life. startQueued_ prevents a second queue entry when the
    // component is switched off and on before its start.
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.push_back(&c);
    }
    c.onEnable();
}

void Runtime::disableComponent(Component& c) {
    c.enabledHookRan_ = false;
    // The slot is blanked, not erased, because a loop in step may be walking live_ and erasing
    // would make it skip a component. step removes the blanks at its end.
    auto it = std::find(live_.begin(), live_.end(), &c);
    if (it != live_.end()) {
        *it = nullptr;
        liveDirty_ = true;
    }
    // Disabling ends the component's routines for good, but its timers go on unless cancelTimers
    // is called.
    stopRoutines(c);
    c.onDisable();
}

// --- frame ---------------------------------------------------------------------------------

void Runtime::addService(std::type_index key, std::unique_ptr<Service> service) {
    // The service can be looked up by key right away, even if its place in services_ has to wait
    // for mergeNewServices.
    serviceIndex_[key] = service.get(); // reachable at once
    newServices_.push_back(std::move(service));
    mergeNewServices();
}

void Runtime::mergeNewServices() {
    // Growing and sorting services_ during a service phase would upset the loop over it, so new
    // services wait until the depth is 0.
    if (servicePhaseDepth_ > 0 || newServices_.empty())
        return;
    for (auto& s : newServices_)
        services_.push_back(std::move(s));
    newServices_.clear();
    // Services with equal order keep the sequence in which they were added.
    std::stable_sort(services_.begin(), services_.end(),
                     [](auto& a, auto& b) { return a->order() < b->order(); });
}

void Runtime::step(float frameSeconds) {
    time_.frameDelta = frameSeconds;
    time_.frames += 1;
    time_.realTime += frameSeconds;
    // With a time scale of 0, game time and fixed steps stand still while updates and real time go
    // on.
    float scaled = frameSeconds * time_.timeScale;
    time_.gameTime += scaled;

    forEachService([&](Service& s) { s.beginFrame(); });

    // Fixed steps at a fixed rate, capped so one slow frame cannot spiral.
    time_.fixedAccumulator += scaled;
    int steps = 0;
    // The small tolerance lets a step run when rounding leaves the accumulator just short of it.
    // With a step of 0.02, a cap of 2 and 0.07 accumulated, two steps run, a third 0.02 is dropped
    // and about 0.01 stays for the next frame.
    while (time_.fixedAccumulator >= time_.fixedDeltaTime - 1e-9) {
        time_.fixedAccumulator -= time_.fixedDeltaTime;
        if (steps++ >= time_.maxFixedStepsPerFrame)
            continue; // drop the excess time
        time_.inFixedStep = true;
        // Components enabled since the last runStarts are not started yet, so they get no physics
        // step before their onStart.
        for (std::size_t i = 0; i < live_.size(); ++i)
            if (Component* c = live_[i]; c && c->started_)
                c->onPhysicsStep();
        forEachService([&](Service& s) { s.fixedStep(time_.fixedDeltaTime); });
        time_.inFixedStep = false;
    }
    if (time_.fixedAccumulator < 0)
        time_.fixedAccumulator = 0;

    // Placed before the updates so that a component enabled before this point gets onStart and its
    // first onUpdate in the same frame. One first enabled during an update starts in the next
    // frame.
    runStarts();
    for (std::size_t i = 0; i < live_.size(); ++i)
        if (Component* c = live_[i]; c && c->started_)
            c->onUpdate();
    runRoutines();
    runTimers();
    forEachService([&](Service& s) { s.afterUpdate(); });
    for (std::size_t i = 0; i < live_.size(); ++i)
        if (Component* c = live_[i]; c && c->started_)
            c->onAfterUpdate();
    forEachService([&](Service& s) { s.afterAllUpdates(); });

    // Frees are held until the update passes are over, so an object destroyed by one hook is still
    // in memory for the others in this frame.
    flushDestroys();
    forEachService([&](Service& s) { s.endFrame(); });
    runPendingLoads();
    // Indices into live_ may shift here because none of the frame's loops is running any more.
    if (liveDirty_) {
        live_.erase(std::remove(live_.begin(), live_.end(), nullptr), live_.end());
        liveDirty_ = false;
    }
}

void Runtime::runStarts() {
    // First-frame hooks; a start may enable more components, which start in this pass too.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        // Cleared even when the start is skipped, so a component disabled before its start is
        // queued again by the next enableComponent.
        c->startQueued_ = false;
        if (c->started_ || c->destroyRequested_ || !c->enabledHookRan_)
            continue;
        c->started_ = true;
        c->onStart();
    }
    startQueue_.clear();
}

// --- routines ------------------------------------------------------------------------------

RoutineId Runtime::startRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h)
        return {};
    if (!owner.isActiveAndEnabled()) {
        h.destroy(); // a routine cannot start on an inactive owner
        return {};
    }
    unsigned long id = nextRoutineId_++;
    h.resume(); // runs up to its first wait
    // A routine that finishes without waiting is never stored. Its id is still returned, and
    // passing it to stopRoutine does nothing.
    if (h.done()) {
        h.destroy();
        return RoutineId{id};
    }
    // The record now owns the coroutine frame. The owner's liveness token is kept beside the raw
    // pointer so that runRoutines can tell when the owner is gone.
    routines_.push_back(RoutineRecord{id, &owner, owner.liveness(), h});
    return RoutineId{id};
}

void Runtime::stopRoutine(RoutineId id) {
    for (auto& r : routines_)
        if (r.id == id.value && r.handle) {
            // Frees the frame but leaves the record in the list, because runRoutines may be
            // walking it by index; that pass removes the record at its end.
            r.handle.destroy();
            r.handle = {};
        }
}

void Runtime::stopRoutines(const Component& owner) {
    for (auto& r : routines_)
        if (r.owner == &owner && r.handle) {
            r.handle.destroy();
            r.handle = {};
        }
}

std::size_t Runtime::routineCount() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](auto& r) { return bool(r.handle); }));
}

void Runtime::runRoutines() {
    std::size_t n = routines_.size(); // routines started during this pass wait for the next
    for (std::size_t i = 0; i < n; ++i) {
        Routine::Handle h = routines_[i].handle;
        if (!h)
            continue;
        auto alive = routines_[i].ownerAlive.lock();
        if (!alive || !alive->alive) {
            h.destroy();
            routines_[i].handle = {};
            continue;
        }
        // The test stored by the current wait. WaitSeconds{1.5f} begun at game time 10 gives 11.5,
        // and the routine resumes in the first frame whose time has reached it.
        auto& ready = h.promise().ready;
        if (ready && !ready())
            continue;
        // Cleared before the resume, because the routine stores its next wait in the same place;
        // clearing afterwards would wipe that out.
        ready = nullptr;
        h.resume();
        // The resumed routine may have started others (reallocating the vector) or been stopped.
        if (routines_[i].handle && h.done()) {
            h.destroy();
            routines_[i].handle = {};
        }
    }
    routines_.erase(
        std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return !r.handle; }),
        routines_.end());
}

// --- timers --------------------------------------------------------------------------------

void Runtime::addTimer(Component& owner, std::function<void()> fn, float delay, float period) {
    // A negative delay counts as 0. A period of 0 or less makes a timer that fires once.
    timers_.push_back(TimerRecord{&owner, owner.liveness(), time_.gameTime + std::max(0.0f, delay),
                                  period, std::move(fn)});
}

void Runtime::cancelTimers(const Component& owner) {
    // An empty function marks a timer as cancelled. The record itself is removed by runTimers,
    // which may be on the call stack now.
    for (auto& t : timers_)
        if (t.owner == &owner)
            t.fn = nullptr;
}

void Runtime::runTimers() {
    // Timers added by a callback lie beyond n, so they wait for the next pass even with a delay of
    // 0.
    std::size_t n = timers_.size();
    for (std::size_t i = 0; i < n; ++i) {
        int fired = 0;
        // A repeating timer catches up on missed calls: due at 1.0 with a period of 0.5, it fires
        // three times at game time 2.0 and is next due at 2.5. At most 64 calls run per pass, and
        // the remainder stays due for the next one.
        while (timers_[i].fn && timers_[i].fireAt <= time_.gameTime + 1e-9 && fired < 64) {
            auto alive = timers_[i].ownerAlive.lock();
            Component* owner = timers_[i].owner;
            // The token is tested before owner is read, since the pointer may lead to freed memory
            // once the token is dead.
            if (!alive || !alive->alive || owner->destroyRequested_) {
                timers_[i].fn = nullptr;
                break;
            }
            ++fired;
            std::function<void()> fn = timers_[i].fn; // the call may add timers (reallocation)
            // Rescheduled or cleared before the call, so a callback that cancels its owner's
            // timers has the last word.
            if (timers_[i].period > 0)
                timers_[i].fireAt += timers_[i].period;
            else
                timers_[i].fn = nullptr;
            fn();
        }
    }
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](auto& t) { return !t.fn; }),
                  timers_.end());
}

// --- destroy -------------------------------------------------------------------------------

void Runtime::flushDestroys() {
    // Destroy hooks may request more destroys, so this repeats until both queues are empty. Each
    // queue is swapped into a local list first, as the hooks may add to it.
    while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
        std::vector<Component*> comps;
        comps.swap(componentDestroyQueue_);
        for (Component* c : comps)
            finishDestroy(*c);
        std::vector<SceneObject*> objs;
        objs.swap(destroyQueue_);
        for (SceneObject* o : objs)
            finishDestroy(*o);
    }
}

void Runtime::finishDestroy(Component& c) {
    SceneObject& o = *c.object_;
    stopRoutines(c);
    // Only components that had onCreate are told of their end.
    if (c.created_)
        c.onDestroy();
    auto& list = o.components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    if (it != list.end()) {
        std::unique_ptr<Component> owned = std::move(*it);
        list.erase(it);
        // startQueue_ holds raw pointers, so the entry must go before the component is freed at
        // the end of this block.
        startQueue_.erase(std::remove(startQueue_.begin(), startQueue_.end(), owned.get()),
                          startQueue_.end());
    }
}

// Runs the destroy hooks, children first, and drops the subtree's components from the runtime's
// lists. It releases no object memory itself, so the hooks can still reach the rest of the tree.
void Runtime::freeObject(SceneObject& object) {
    for (auto& ch : object.children_)
        freeObject(*ch);
    for (auto& c : object.components_) {
        stopRoutines(*c);
        if (c->created_)
            c->onDestroy();
        if (c->enabledHookRan_) { // still listed: drop it
            auto it = std::find(live_.begin(), live_.end(), c.get());
            if (it != live_.end()) {
                *it = nullptr;
                liveDirty_ = true;
            }
        }
        startQueue_.erase(std::remove(startQueue_.begin(), startQueue_.end(), c.get()),
                          startQueue_.end());
    }
}

void Runtime::finishDestroy(SceneObject& object) {
    freeObject(object);
    // The list that owns the object: the parent's children, or the scene's roots when it has no
    // parent.
    auto& list = object.parent_ ? object.parent_->children_ : object.scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &object; });
    if (it != list.end()) {
        // Taken out of the list before it is freed, so the destructors run when the list no longer
        // contains the object.
        std::unique_ptr<SceneObject> owned = std::move(*it);
        list.erase(it);
        // freed here: Refs to it and its components now read as empty
    }
}

} // namespace engine
