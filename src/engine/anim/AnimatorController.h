// The state machine an animator plays, shared by every animator that uses it (clones share
// it too): declared parameters with their defaults, states (one clip, or a 1D blend of clips
// by a float parameter), events at normalized times of a state, and transitions that fire on
// parameter conditions, optionally only once the state has played to its exit time.
#pragma once

#include "engine/anim/AnimationClip.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultValue = 0; // bools and triggers: non-zero is true
};

enum class ConditionMode {
    If,       // bool or trigger is set
    IfNot,    // bool is clear
    Greater,  // float or int > threshold
    Less,     // float or int < threshold
    Equals,   // int == threshold
    NotEqual, // int != threshold
};

struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct BlendChild {
    float threshold = 0;
    std::shared_ptr<AnimationClip> clip;
};

/// A named event fired when a state's normalized time passes `normalizedTime` (each loop
/// for looping states; 1 is the end of the first play).
struct StateEvent {
    float normalizedTime = 1;
    std::string name;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip; // a plain state
    std::string blendParameter;          // non-empty: a 1D blend of `blend` by this float
    std::vector<BlendChild> blend;       // sorted by threshold
    float speed = 1;
    std::vector<StateEvent> events;

    bool loops() const;
};

struct AnimatorTransition {
    std::string from; // empty: from any state
    std::string to;
    std::vector<AnimatorCondition> conditions; // all must hold
    bool hasExitTime = false;
    float exitTime = 1;               // normalized time of the source state
    float duration = 0.1f;            // cross-fade, seconds (0: cut)
    bool canTransitionToSelf = false; // for transitions from any state

    int fromIndex = -1; // resolved when added
    int toIndex = -1;
};

class AnimatorController {
public:
    explicit AnimatorController(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    void addBool(std::string name, bool defaultValue = false);
    void addFloat(std::string name, float defaultValue = 0);
    void addInt(std::string name, int defaultValue = 0);
    void addTrigger(std::string name);

    /// The first state added is the default state. The reference stays valid.
    AnimatorState& addState(std::string name, std::shared_ptr<AnimationClip> clip);
    AnimatorState& addBlendState(std::string name, std::string parameter,
                                 std::vector<BlendChild> children);
    /// Adds an event to an existing state; false when there is no such state.
    bool addEvent(std::string_view state, float normalizedTime, std::string name);
    /// Both states must exist already; a transition naming an unknown state is logged and
    /// dropped.
    bool addTransition(AnimatorTransition transition);
    bool setDefaultState(std::string_view state);

    int stateIndex(std::string_view state) const;
    int defaultState() const { return defaultState_; }
    const std::deque<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }

private:
    void addParameter(std::string name, AnimatorParameterType type, float value);

    std::string name_;
    std::vector<AnimatorParameter> parameters_;
    std::deque<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    int defaultState_ = -1;
};

} // namespace engine
