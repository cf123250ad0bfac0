/*
 * Builds the data of a state machine: parameters, states, events and transitions, each looked up
 * by name and kept in the order added, except that events and blend children are sorted. Names are
 * turned into state indices once, when a transition is added, so states have to be added before
 * the events and transitions that name them. States are only appended, which keeps those indices
 * and the default state's index right. A name that matches no state makes the call return false
 * and change nothing.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

bool AnimatorState::loops() const {
    if (clip)
        return clip->loop();
    // A blend follows its lowest-threshold child, the front after sorting; an empty blend or a
    // front child without a clip counts as not looping.
    return !blend.empty() && blend.front().clip && blend.front().clip->loop();
}

void AnimatorController::addParameter(std::string name, AnimatorParameterType type, float value) {
    // Declaring a name again replaces its type and default in place, so names stay unique.
    for (auto& p : parameters_)
        if (p.name == name) {
            p.type = type;
            p.defaultValue = value;
            return;
        }
    parameters_.push_back({std::move(name), type, value});
}

void AnimatorController::addBool(std::string name, bool defaultValue) {
    addParameter(std::move(name), AnimatorParameterType::Bool, defaultValue ? 1.0f : 0.0f);
}
void AnimatorController::addFloat(std::string name, float defaultValue) {
    addParameter(std::move(name), AnimatorParameterType::Float, defaultValue);
}
void AnimatorController::addInt(std::string name, int defaultValue) {
    // Every kind shares one float field, which holds whole numbers exactly up to 16,777,216.
    addParameter(std::move(name), AnimatorParameterType::Int, static_cast<float>(defaultValue));
}
void AnimatorController::addTrigger(std::string name) {
    addParameter(std::move(name), AnimatorParameterType::Trigger, 0);
}

AnimatorState& AnimatorController::addState(std::string name, std::shared_ptr<AnimationClip> clip) {
    AnimatorState& s = states_.emplace_back();
    s.name = std::move(name);
    s.clip = std::move(clip);
    // Blend states come through here too, so whichever kind is added first becomes the default.
    if (defaultState_ < 0)
        defaultState_ = 0;
    return s;
}

AnimatorState& AnimatorController::addBlendState(std::string name, std::string parameter,
                                                 std::vector<BlendChild> children) {
    AnimatorState& s = addState(std::move(name), nullptr);
    s.blendParameter = std::move(parameter);
    // Children may be passed in any order: thresholds 4, 0, 2 are stored as 0, 2, 4. Equal
    // thresholds keep the order given.
    std::stable_sort(
        children.begin(), children.end(),
        [](const BlendChild& a, const BlendChild& b) { return a.threshold < b.threshold; });
    s.blend = std::move(children);
    return s;
}

// With duplicate names the first state added wins; the later one can't be reached by name.
int AnimatorController::stateIndex(std::string_view state) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == state)
            return static_cast<int>(i);
    return -1;
}

bool AnimatorController::addEvent(std::string_view state, float normalizedTime, std::string name) {
    int i = stateIndex(state);
    if (i < 0) {
        log::error("AnimatorController " + name_ + ": no state '" + std::string(state) +
                   "' for event '" + name + "'; add the state first");
        return false;
    }
    auto& events = states_[static_cast<std::size_t>(i)].events;
    events.push_back({normalizedTime, std::move(name)});
    // Sorted on every insert so the list is in time order; events at the same time stay in the
    // order added.
    std::stable_sort(events.begin(), events.end(), [](const StateEvent& a, const StateEvent& b) {
        return a.normalizedTime < b.normalizedTime;
    });
    return true;
}

bool AnimatorController::addTransition(AnimatorTransition t) {
    // Here -1 means "from any state", but stateIndex also gives -1 for an unknown name, so the
    // check below looks at t.from as well to tell the two apart.
    t.fromIndex = t.from.empty() ? -1 : stateIndex(t.from);
    t.toIndex = stateIndex(t.to);
    if (t.toIndex < 0 || (!t.from.empty() && t.fromIndex < 0)) {
        log::error("AnimatorController " + name_ + ": transition '" + t.from + "' -> '" + t.to +
                   "' names an unknown state; add both states first");
        return false;
    }
    transitions_.push_back(std::move(t));
    return true;
}

bool AnimatorController::setDefaultState(std::string_view state) {
    int i = stateIndex(state);
    if (i < 0)
        return false;
    defaultState_ = i;
    return true;
}

} // namespace engine
