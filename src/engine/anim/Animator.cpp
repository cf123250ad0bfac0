/*
 * Plays a controller's states on a hierarchy of scene objects. Each update binds clips to objects
 * if needed, advances the state's time, takes at most one transition, delivers the events passed
 * and then writes the pose, followed by the IK pass. Poses are computed in arrays with one slot
 * per animated object, starting from its rest pose, and reach the transforms only at the end.
 * Changing the controller or the bone map clears bound_, so the next update rebuilds the slots.
 * Normalized time counts state lengths and is not wrapped: 2.25 is a quarter into the third loop.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {
// currentStateName returns a reference, so the empty result needs storage that outlives the call.
const std::string kNoState;
// Also keeps the division by the state length in advance away from zero.
constexpr float kEmptyStateSeconds = 1.0f; // a state without clips still takes time to play

bool typeIsBoolLike(AnimatorParameterType t) {
    return t == AnimatorParameterType::Bool || t == AnimatorParameterType::Trigger;
}

const char* kindName(AnimatorParameterType t) {
    switch (t) {
    case AnimatorParameterType::Float:
        return "float";
    case AnimatorParameterType::Int:
        return "int";
    case AnimatorParameterType::Bool:
        return "bool";
    default:
        return "trigger";
    }
}

// Searches depth first and tests a child before its descendants. The first match wins when names
// repeat, and the starting object itself is not tested.
SceneObject* findByName(SceneObject& under, std::string_view name) {
    for (auto& child : under.children()) {
        if (child->name() == name)
            return child.get();
        if (SceneObject* found = findByName(*child, name))
            return found;
    }
    return nullptr;
}
} // namespace

// Fades, listeners, pending events and slots are not copied. The bone and rest references still
// point at the source's objects until onCloned redirects them.
Animator::Animator(const Animator& o)
    : Component(o), cullWhenUnseen(o.cullWhenUnseen), controller_(o.controller_), speed_(o.speed_),
      parameters_(o.parameters_), bones_(o.bones_), rest_(o.rest_), current_(o.current_),
      normalizedTime_(o.normalizedTime_), justEntered_(o.justEntered_), goals_(o.goals_),
      lookAt_(o.lookAt_) {}

// --- set-up ----------------------------------------------------------------------------

void Animator::setController(std::shared_ptr<AnimatorController> controller) {
    controller_ = std::move(controller);
    // With no current state, the next update enters the new controller's default state.
    current_ = -1;
    fading_ = false;
    normalizedTime_ = 0;
    resetParametersFromController();
    bound_ = false;
}

void Animator::resetParametersFromController() {
    if (!controller_)
        return;
    for (const auto& p : controller_->parameters()) {
        // A parameter that already exists takes the controller's type and default, so values set
        // before the controller was assigned are lost. Parameters the controller doesn't declare
        // keep their values.
        if (Parameter* mine = findParameter(p.name)) {
            mine->type = p.type;
            mine->value = p.defaultValue;
        } else {
            parameters_.push_back({p.name, p.type, p.defaultValue});
        }
    }
}

void Animator::mapBone(HumanBone bone, Transform& transform) {
    bones_[static_cast<std::size_t>(bone)].reset(&transform.sceneObject());
    // The rest pose is recorded the first time an object is seen, so map bones before anything has
    // posed them.
    restOf(transform.sceneObject());
    bound_ = false;
}

// Returns how many bones were found. A bone without a matching object keeps its earlier mapping.
int Animator::mapBonesByName() {
    int mapped = 0;
    for (int i = 0; i < kHumanBoneCount; ++i)
        if (SceneObject* o = findByName(sceneObject(), humanBoneName(static_cast<HumanBone>(i)))) {
            bones_[static_cast<std::size_t>(i)].reset(o);
            restOf(*o);
            ++mapped;
        }
    bound_ = false;
    return mapped;
}

Transform* Animator::getBoneTransform(HumanBone bone) const {
    SceneObject* o = bones_[static_cast<std::size_t>(bone)].get();
    return o ? &o->transform() : nullptr;
}

bool Animator::isHuman() const {
    return std::any_of(bones_.begin(), bones_.end(),
                       [](const Ref<SceneObject>& r) { return bool(r); });
}

// --- parameters ------------------------------------------------------------------------

Animator::Parameter* Animator::findParameter(std::string_view name) {
    for (auto& p : parameters_)
        if (p.name == name)
            return &p;
    return nullptr;
}

const Animator::Parameter* Animator::findParameter(std::string_view name) const {
    for (auto& p : parameters_)
        if (p.name == name)
            return &p;
    return nullptr;
}

// Values of every type are stored as a float, with 0 as false. An unknown name creates the
// parameter with the caller's type, so a value can be set without a controller.
void Animator::setParameter(std::string_view name, AnimatorParameterType type, float value) {
    Parameter* p = findParameter(name);
    if (!p) {
        parameters_.push_back({std::string(name), type, value});
        return;
    }
    // Bool and Trigger setters may be used on each other's parameters, but the declared type
    // stays. That type decides whether a transition clears the value. Other mismatches leave the
    // value as it was.
    bool compatible = p->type == type || (typeIsBoolLike(p->type) && typeIsBoolLike(type));
    if (!compatible) {
        log::warning("Animator: parameter '" + std::string(name) + "' is a " + kindName(p->type) +
                     ", not a " + kindName(type));
        return;
    }
    p->value = value;
}

void Animator::setBool(std::string_view name, bool value) {
    setParameter(name, AnimatorParameterType::Bool, value ? 1.0f : 0.0f);
}
bool Animator::getBool(std::string_view name) const {
    const Parameter* p = findParameter(name);
    return p && p->value != 0;
}
void Animator::setFloat(std::string_view name, float value) {
    setParameter(name, AnimatorParameterType::Float, value);
}
float Animator::getFloat(std::string_view name) const {
    const Parameter* p = findParameter(name);
    return p ? p->value : 0.0f;
}
void Animator::setInt(std::string_view name, int value) {
    setParameter(name, AnimatorParameterType::Int, static_cast<float>(value));
}
int Animator::getInt(std::string_view name) const {
    const Parameter* p = findParameter(name);
    // Rounds to the nearest integer, so a parameter holding 2.6 reads as 3.
    return p ? static_cast<int>(std::lround(p->value)) : 0;
}
void Animator::setTrigger(std::string_view name) {
    setParameter(name, AnimatorParameterType::Trigger, 1.0f);
}
void Animator::resetTrigger(std::string_view name) {
    setParameter(name, AnimatorParameterType::Trigger, 0.0f);
}
bool Animator::hasParameter(std::string_view name) const {
    return findParameter(name) != nullptr;
}

// --- playback --------------------------------------------------------------------------

const AnimatorState* Animator::state(int index) const {
    if (!controller_ || index < 0 || index >= static_cast<int>(controller_->states().size()))
        return nullptr;
    return &controller_->states()[static_cast<std::size_t>(index)];
}

const std::string& Animator::currentStateName() const {
    const AnimatorState* s = state(current_);
    return s ? s->name : kNoState;
}

void Animator::play(std::string_view stateName, float normalizedTime) {
    int index = controller_ ? controller_->stateIndex(stateName) : -1;
    if (index < 0) {
        log::warning("Animator on " + sceneObject().name() + ": no state named '" +
                     std::string(stateName) + "'");
        return;
    }
    // A fade time of 0 makes this a cut, which also ends a running fade. A normalized time of 0.5
    // starts halfway through the state.
    enterState(index, normalizedTime, 0);
}

void Animator::crossFade(std::string_view stateName, float seconds) {
    int index = controller_ ? controller_->stateIndex(stateName) : -1;
    if (index < 0) {
        log::warning("Animator on " + sceneObject().name() + ": no state named '" +
                     std::string(stateName) + "'");
        return;
    }
    enterState(index, 0, seconds);
}

// Both explicit playback and transitions change state here. The outgoing state and its time must
// be saved before current_ and normalizedTime_ are overwritten.
void Animator::enterState(int index, float normalizedTime, float fadeSeconds) {
    // A fade needs a state to come from; with none, the new state starts at full weight. If a fade
    // is already running, the state being faded in becomes the new source and the older source is
    // dropped.
    fading_ = fadeSeconds > 0 && current_ >= 0;
    if (fading_) {
        fadeFrom_ = current_;
        fadeFromTime_ = normalizedTime_;
        fadeElapsed_ = 0;
        fadeDuration_ = fadeSeconds;
    }
    current_ = index;
    normalizedTime_ = normalizedTime;
    // Lets the next advance include an event placed exactly at the start time, which its interval
    // would otherwise leave out.
    justEntered_ = true;
}

float Animator::stateLength(const AnimatorState& s) const {
    float length = 0;
    if (s.clip) {
        length = s.clip->length();
    } else if (!s.blend.empty()) {
        // Weighted length of the two clips the parameter falls between.
        float v = getFloat(s.blendParameter);
        // The search takes the first threshold not below the value, so the children must be in
        // ascending order of threshold.
        const auto& b = s.blend;
        auto len = [](const BlendChild& c) { return c.clip ? c.clip->length() : 0.0f; };
        if (v <= b.front().threshold)
            length = len(b.front());
        else if (v >= b.back().threshold)
            length = len(b.back());
        else
            for (std::size_t i = 1; i < b.size(); ++i)
                if (v <= b[i].threshold) {
                    float span = b[i].threshold - b[i - 1].threshold;
                    float f = span > 0 ? (v - b[i - 1].threshold) / span : 1.0f;
                    length = len(b[i - 1]) * (1 - f) + len(b[i]) * f;
                    break;
                }
    }
    return length > 0 ? length : kEmptyStateSeconds;
}

// Queues the events between two normalized times; update delivers them later. The start is left
// out except just after entering a state, so an event lying exactly on the border between two
// frames fires once. A state running backwards fires none.
void Animator::collectEvents(const AnimatorState& s, double from, double to, bool inclusiveStart) {
    if (s.events.empty() || to < from)
        return;
    bool loops = s.loops();
    for (const StateEvent& e : s.events) {
        if (!loops) {
            bool crossed = inclusiveStart ? (from <= e.normalizedTime && e.normalizedTime <= to)
                                          : (from < e.normalizedTime && e.normalizedTime <= to);
            if (crossed)
                pendingEvents_.push_back({e.name, s.name, e.normalizedTime});
            continue;
        }
        // Every loop passes the event once; a huge step fires it at most a few times.
        int firstLoop = static_cast<int>(std::floor(from));
        // Limits one step to five loops, however far the time jumped.
        int lastLoop = std::min(static_cast<int>(std::floor(to)), firstLoop + 4);
        for (int k = firstLoop; k <= lastLoop; ++k) {
            // Places the event in loop k. For an event at 0.25 and a step from 1.1 to 2.3, the
            // loops 1 and 2 give 1.25 and 2.25, so it fires twice. The queued event carries this
            // time with its loop count.
            double at = k + static_cast<double>(e.normalizedTime);
            bool crossed = inclusiveStart ? (from <= at && at <= to) : (from < at && at <= to);
            if (crossed)
                pendingEvents_.push_back({e.name, s.name, static_cast<float>(at)});
        }
    }
}

void Animator::advance(float step) {
    const AnimatorState* s = state(current_);
    if (!s)
        return;
    // Kept for the event interval and for detecting whether an exit time was crossed in this step.
    double previous = normalizedTime_;
    // Converts seconds to state lengths: a step of 0.1 s at speed 2 in a state of 4 s adds 0.05.
    normalizedTime_ += static_cast<double>(step) * s->speed / stateLength(*s);
    collectEvents(*s, previous, normalizedTime_, justEntered_);
    justEntered_ = false;

    // The outgoing state keeps moving at its own speed and length while it fades out, but its
    // events are not collected.
    if (fading_) {
        if (const AnimatorState* from = state(fadeFrom_))
            fadeFromTime_ += static_cast<double>(step) * from->speed / stateLength(*from);
        fadeElapsed_ += step;
        if (fadeElapsed_ >= fadeDuration_)
            fading_ = false;
    }
    // Transitions wait until a fade is over. The step that completes the fade can already take the
    // next one.
    if (!fading_)
        takeTransitions(previous);
}

// All conditions must hold. An empty list holds, and a condition on an unknown parameter fails,
// even for IfNot.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const Parameter* p = findParameter(c.parameter);
        if (!p)
            return false;
        bool ok = false;
        switch (c.mode) {
        case ConditionMode::If:
            ok = p->value != 0;
            break;
        case ConditionMode::IfNot:
            ok = p->value == 0;
            break;
        case ConditionMode::Greater:
            ok = p->value > c.threshold;
            break;
        case ConditionMode::Less:
            ok = p->value < c.threshold;
            break;
        case ConditionMode::Equals:
            // Both sides are rounded to integers, so 2.4 equals 2.
            ok = std::lround(p->value) == std::lround(c.threshold);
            break;
        case ConditionMode::NotEqual:
            ok = std::lround(p->value) != std::lround(c.threshold);
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}

void Animator::takeTransitions(double previous) {
    const AnimatorState* s = state(current_);
    if (!s)
        return;
    bool loops = s->loops();
    // Reads the current state's time, also for transitions from any state. Past its exit time a
    // non-looping state stays ready, whereas a looping one is ready only in the step that crosses
    // it, so the other conditions must hold in that same step.
    auto exitReached = [&](double exit) {
        if (!loops)
            return normalizedTime_ >= exit;
        // A looping state passes its exit time once per loop.
        return std::floor(previous - exit) < std::floor(normalizedTime_ - exit);
    };
    // Transitions from any state come first, then those of the current state, in the order
    // they were added.
    for (int pass = 0; pass < 2; ++pass)
        for (const AnimatorTransition& t : controller_->transitions()) {
            bool fromAny = t.fromIndex < 0;
            if (fromAny != (pass == 0))
                continue;
            // A transition from any state may restart the current state only when it allows that.
            // The others must start from the current state.
            if (fromAny ? (!t.canTransitionToSelf && t.toIndex == current_)
                        : t.fromIndex != current_)
                continue;
            if (!t.hasExitTime && t.conditions.empty())
                continue; // would fire every frame
            if (t.hasExitTime && !exitReached(t.exitTime))
                continue;
            if (!conditionsHold(t))
                continue;
            // Triggers are used up only once every test has passed, so one that is set early waits
            // for a transition that can take it. Bools keep their value.
            for (const AnimatorCondition& c : t.conditions)
                if (Parameter* p = findParameter(c.parameter);
                    p && p->type == AnimatorParameterType::Trigger)
                    p->value = 0;
            enterState(t.toIndex, 0, t.duration);
            // Ends both passes, since current_ has changed and the remaining transitions would be
            // tested against the new state.
            return;
        }
}

// --- binding and pose ------------------------------------------------------------------

const Animator::Slot& Animator::restOf(SceneObject& object) {
    for (const Slot& r : rest_)
        if (r.object.get() == &object)
            return r;
    // Drops records of objects that are gone before the list grows.
    std::erase_if(rest_, [](const Slot& r) { return !r.object; });
    Transform& t = object.transform();
    return rest_.emplace_back(Slot{Ref<SceneObject>(object), t.localRotation(), t.localPosition()});
}

// An object reached both as a humanoid bone and by name shares one slot, so a single result is
// written to it.
int Animator::slotFor(SceneObject& object) {
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].object.get() == &object)
            return static_cast<int>(i);
    slots_.push_back(restOf(object));
    return static_cast<int>(slots_.size()) - 1;
}

void Animator::bind() {
    // Forces the next update to write a pose even if the object is unseen, because culling needs a
    // pose already written.
    posed_ = false;
    slots_.clear();
    trackSlots_.clear();
    humanSlot_.fill(-1);
    Quaternion rootRotation = transform().rotation();
    Vector3 rootForward = rootRotation * Vector3::forward();
    // Humanoid bones get their slots first, because the clip binding below looks them up in
    // humanSlot_.
    for (int i = 0; i < kHumanBoneCount; ++i)
        if (SceneObject* o = bones_[static_cast<std::size_t>(i)].get()) {
            humanSlot_[static_cast<std::size_t>(i)] = slotFor(*o);
            // The root's forward direction in the bone's own frame, as the bone stands at binding.
            // Turning it by the bone's world rotation gives the world direction back.
            lookAxis_[static_cast<std::size_t>(i)] =
                o->transform().rotation().inverse() * rootForward;
        }
    if (controller_) {
        auto bindClip = [&](const std::shared_ptr<AnimationClip>& clip) {
            // A clip used by several states or blend children is bound once.
            if (!clip || trackSlots_.count(clip.get()))
                return;
            std::vector<int>& map = trackSlots_[clip.get()];
            for (const BoneTrack& track : clip->tracks()) {
                int slot = -1;
                if (track.human)
                    slot = humanSlot_[static_cast<std::size_t>(*track.human)];
                else if (SceneObject* o = findByName(sceneObject(), track.bone))
                    slot = slotFor(*o);
                // Pushed even when no object was found, as -1, because applyClip reads this map by
                // track index and needs one entry for each track.
                map.push_back(slot);
            }
        };
        for (const AnimatorState& s : controller_->states()) {
            bindClip(s.clip);
            for (const BlendChild& c : s.blend)
                bindClip(c.clip);
        }
    }
    // All slots exist by now, so the pose buffers can take their final size and evaluation needs
    // no resizing.
    std::size_t n = slots_.size();
    for (auto* v : {&poseRot_, &fadeRot_, &blendRot_})
        v->assign(n, Quaternion{});
    for (auto* v : {&posePos_, &fadePos_, &blendPos_})
        v->assign(n, Vector3{});
    bound_ = true;
}

// Overwrites only the slots that the clip has keys for; the caller fills the buffers with rest
// poses first.
void Animator::applyClip(const AnimationClip& clip, double normalized, std::vector<Quaternion>& rot,
                         std::vector<Vector3>& pos) {
    auto it = trackSlots_.find(&clip);
    if (it == trackSlots_.end())
        return;
    // The loop's fraction is taken in double so that a clip played for hours stays smooth.
    double fraction =
        clip.loop() ? normalized - std::floor(normalized) : std::clamp(normalized, 0.0, 1.0);
    // Whether time wraps depends on the clip's own loop flag. At normalized time 2.25, a clip of 2
    // s is sampled at 0.5 s when looping and at 2 s when not.
    float t = static_cast<float>(fraction) * clip.length();
    const auto& tracks = clip.tracks();
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        int slot = it->second[i];
        if (slot < 0)
            continue;
        // Without this test, a track that has only positions would replace the rest rotation with
        // a default value.
        if (!tracks[i].rotations.empty())
            rot[static_cast<std::size_t>(slot)] = AnimationClip::sample(tracks[i].rotations, t);
        if (!tracks[i].positions.empty())
            pos[static_cast<std::size_t>(slot)] = AnimationClip::sample(tracks[i].positions, t);
    }
}

void Animator::evaluateState(int index, double normalized, std::vector<Quaternion>& rot,
                             std::vector<Vector3>& pos) {
    // Starting from rest gives objects without keys a defined pose and keeps values of the
    // previous frame or state from leaking in. An invalid state index therefore yields the rest
    // pose.
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        rot[i] = slots_[i].restRotation;
        pos[i] = slots_[i].restPosition;
    }
    const AnimatorState* s = state(index);
    if (!s)
        return;
    if (s->clip) {
        applyClip(*s->clip, normalized, rot, pos);
        return;
    }
    if (s->blend.empty())
        return;
    const auto& b = s->blend;
    float v = getFloat(s->blendParameter);
    std::size_t lo = 0, hi = 0;
    float f = 0;
    if (v <= b.front().threshold) {
        lo = hi = 0;
    } else if (v >= b.back().threshold) {
        lo = hi = b.size() - 1;
    } else {
        for (std::size_t i = 1; i < b.size(); ++i)
            if (v <= b[i].threshold) {
                lo = i - 1;
                hi = i;
                float span = b[i].threshold - b[i - 1].threshold;
                // With thresholds 0, 2 and 6 and the parameter at 3, lo is 1, hi is 2 and f is (3
                // - 2) / 4 = 0.25.
                f = span > 0 ? (v - b[lo].threshold) / span : 1.0f;
                break;
            }
    }
    // Every child plays at the same normalized time, so a walk and an idle keep in step.
    if (b[lo].clip)
        applyClip(*b[lo].clip, normalized, rot, pos);
    // Outside the threshold range, one child gives the whole pose and the second evaluation is
    // skipped.
    if (hi == lo || f <= 0)
        return;
    // The second child also starts from rest, so a bone keyed in only one of the two children
    // blends towards its rest pose. These buffers are scratch space, free again when the call
    // returns.
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        blendRot_[i] = slots_[i].restRotation;
        blendPos_[i] = slots_[i].restPosition;
    }
    if (b[hi].clip)
        applyClip(*b[hi].clip, normalized, blendRot_, blendPos_);
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        rot[i] = Quaternion::slerp(rot[i], blendRot_[i], f);
        pos[i] = Vector3::lerp(pos[i], blendPos_[i], f);
    }
}

void Animator::writePose() {
    evaluateState(current_, normalizedTime_, poseRot_, posePos_);
    if (fading_) {
        // The outgoing pose needs buffers of its own, because the current pose is already in
        // poseRot_ and posePos_. A quarter of the way through a fade, f is 0.25 and the outgoing
        // state still has three quarters of the weight.
        evaluateState(fadeFrom_, fadeFromTime_, fadeRot_, fadePos_);
        float f = fadeDuration_ > 0
                      ? static_cast<float>(std::clamp(fadeElapsed_ / fadeDuration_, 0.0, 1.0))
                      : 1.0f;
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            poseRot_[i] = Quaternion::slerp(fadeRot_[i], poseRot_[i], f);
            posePos_[i] = Vector3::lerp(fadePos_[i], posePos_[i], f);
        }
    }
    // Writes the transforms only after all blending is done, and skips slots whose object is gone.
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (SceneObject* o = slots_[i].object.get()) {
            o->transform().setLocalRotation(poseRot_[i]);
            o->transform().setLocalPosition(posePos_[i]);
        }
}

void Animator::update(float dt) {
    if (inIKPass_)
        return; // an IK hook asking for an evaluation would evaluate itself forever
    if (!bound_)
        bind();
    // Runs after binding and before advance, so the default state plays from this update on.
    if (controller_ && current_ < 0 && controller_->defaultState() >= 0)
        enterState(controller_->defaultState(), 0, 0);
    // Comes before the culling test, so time, transitions and events carry on while the object is
    // unseen.
    advance(dt * speed_);
    if (!pendingEvents_.empty()) {
        // Listeners may play states or add listeners; work on copies.
        std::vector<AnimationEvent> events;
        // Events queued from inside a listener go into the emptied list and wait for the next
        // update.
        events.swap(pendingEvents_);
        std::vector<EventListener> listeners = listeners_;
        for (const AnimationEvent& e : events)
            for (const auto& l : listeners)
                l(e);
    }
    // Skips only the pose and the IK pass, and only once a pose has been written since the last
    // bind.
    if (cullWhenUnseen && posed_ && unseenLastFrame())
        return;
    // Follows the listeners, so a state they start shows in this update.
    writePose();
    // Must come after writePose, which would overwrite the bone rotations it sets.
    runIKPass();
    posed_ = true;
}

bool Animator::unseenLastFrame() const {
    const std::uint64_t drawn = runtime().lastDrawnFrame();
    // A last drawn frame of 0 counts as seen, so nothing is culled on that value. Otherwise the
    // object must carry the mark of exactly that frame.
    return drawn != 0 && sceneObject().seenFrame() != drawn;
}

// --- hooks -----------------------------------------------------------------------------

void Animator::onEnable() {
    runtime().service<AnimationSystem>().add(*this);
}

void Animator::onDisable() {
    // Uses the lookup that can return null, so disabling without an animation system does nothing.
    if (auto* system = runtime().findService<AnimationSystem>())
        system->remove(*this);
}

// Redirects references to the cloned objects; those outside the cloned hierarchy are not in the
// map and stay as they are. The rest poses move along, so a clone made in mid-animation keeps the
// original rest instead of the pose it was copied in.
void Animator::onCloned(const CloneMap& map) {
    for (auto& bone : bones_)
        if (SceneObject* old = bone.get())
            if (SceneObject* copy = map.find(old))
                bone.reset(copy);
    for (auto& r : rest_)
        if (SceneObject* old = r.object.get())
            if (SceneObject* copy = map.find(old))
                r.object.reset(copy);
    bound_ = false;
}

void Animator::describe(FieldList& fields) {
    fields.add("controller", controller_);
    fields.add("speed", speed_);
    fields.add("cullWhenUnseen", cullWhenUnseen);
    fields.addComputed("state", FieldKind::String,
                       [this] { return json::quote(currentStateName()); });
    fields.addComputed("normalizedTime", FieldKind::Float,
                       [this] { return json::number(normalizedTime_); });
    // One field per parameter, by its own name ("Blend", "IsGrounded"), settable from text.
    for (const Parameter& p : parameters_) {
        // The accessors below keep the name and look the parameter up again on each use, because a
        // pointer into parameters_ would break when the list grows.
        std::string name = p.name;
        bool boolLike = typeIsBoolLike(p.type);
        FieldKind kind = boolLike                               ? FieldKind::Bool
                         : p.type == AnimatorParameterType::Int ? FieldKind::Int
                                                                : FieldKind::Float;
        fields.addComputed(
            name, kind,
            [this, name, boolLike]() -> std::string {
                const Parameter* q = findParameter(name);
                float v = q ? q->value : 0.0f;
                if (boolLike)
                    return v != 0 ? "true" : "false";
                return json::number(v);
            },
            [this, name, boolLike](std::string_view text) {
                Parameter* q = findParameter(name);
                if (!q)
                    return false;
                if (boolLike) {
                    // Text other than these four words is refused and the value stays unchanged.
                    if (text != "true" && text != "false" && text != "1" && text != "0")
                        return false;
                    q->value = (text == "true" || text == "1") ? 1.0f : 0.0f;
                    return true;
                }
                std::string s(text);
                char* endp = nullptr;
                float v = std::strtof(s.c_str(), &endp);
                // The whole text must be a number: "1.5" is accepted, while "1.5x" and an empty
                // text are refused.
                if (s.empty() || endp != s.c_str() + s.size())
                    return false;
                // Integer parameters are rounded here, so "2.6" stores 3.
                q->value = q->type == AnimatorParameterType::Int ? std::round(v) : v;
                return true;
            });
    }
}

} // namespace engine
