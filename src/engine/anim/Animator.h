// Animator: plays an AnimatorController's states on a character hierarchy, keeps its
// parameters, maps humanoid bones and runs the IK pass.
//
// One evaluation (update(dt), run every frame by the AnimationSystem after the late
// per-frame hooks; update(0) evaluates without advancing):
//   1. advance the current state (and a cross-fade) by dt x speed; fire state events;
//      take the first transition whose conditions hold
//   2. write the pose: every bound bone starts from its rest pose, then the clips of the
//      state (blended, cross-faded) set local rotations and positions
//   3. IK pass: goals start at the animated hands and feet; onIKPass(0) runs on the
//      components of the animator's object, which may set goals, weights, look-at and
//      bone local rotations
//   4. the IK goals and look-at are solved and applied; the bones are final
// The pose is rebuilt in full every evaluation, so nothing IK did carries to the next frame.
#pragma once

#include "engine/anim/AnimatorController.h"
#include "engine/anim/HumanBone.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

struct AnimationEvent {
    std::string name;
    std::string state;
    float normalizedTime = 0;
};

class Animator : public Component {
    VQ_COMPONENT(Animator)
public:
    Animator() = default;
    /// A clone shares the controller, copies parameters, weights and the state being played;
    /// bone references are pointed at the cloned hierarchy. Event listeners are not copied.
    Animator(const Animator& other);

    // --- set-up ------------------------------------------------------------------------
    void setController(std::shared_ptr<AnimatorController> controller);
    const std::shared_ptr<AnimatorController>& controller() const { return controller_; }
    void mapBone(HumanBone bone, Transform& transform);
    /// Maps every humanoid bone to the first transform under this object named after it
    /// ("LeftUpperArm"). Returns the number of bones mapped.
    int mapBonesByName();
    Transform* getBoneTransform(HumanBone bone) const;
    bool isHuman() const;
    /// Forgets the bound bones and rest pose; the next evaluation binds again from the
    /// hierarchy as it is then. Needed after content rebuilds the skeleton.
    void rebind() { bound_ = false; }

    // --- parameters --------------------------------------------------------------------
    // Setting a name the controller does not declare adds it; a name declared with another
    // kind is logged and left unchanged. Reading an unknown name gives false / 0.
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    void setInt(std::string_view name, int value);
    int getInt(std::string_view name) const;
    /// Stays set until a transition that uses it fires, or resetTrigger.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool hasParameter(std::string_view name) const;

    // --- playback ----------------------------------------------------------------------
    /// Switches to the state at once, from `normalizedTime` (a state already playing
    /// restarts). An unknown state is logged and ignored.
    void play(std::string_view state, float normalizedTime = 0);
    /// Cross-fades to the state over `seconds`.
    void crossFade(std::string_view state, float seconds);
    /// The state being played (the target while cross-fading); empty when none.
    const std::string& currentStateName() const;
    bool isInState(std::string_view state) const { return currentStateName() == state; }
    /// Plays done so far: 0.5 is half way through the first play, 2.25 a quarter into the third.
    float normalizedTime() const { return static_cast<float>(normalizedTime_); }
    bool isInTransition() const { return fading_; }
    float speed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }
    /// Advances by `dt` seconds (x speed) and evaluates the pose, the IK pass included.
    void update(float dt);

    /// When set, a frame after one that a GPU renderer drew without any of this object's
    /// meshes (in no camera's view nor the sun's shadow map) still moves the states, their
    /// time and events on, but leaves the pose and the IK pass out: the figure is posed again
    /// once it is drawn, one frame late. The first pose is always made. Off by default.
    bool cullWhenUnseen = false;

    // --- IK (for onIKPass hooks) --------------------------------------------------------
    void setIKPosition(IKGoal goal, Vector3 worldPosition);
    Vector3 getIKPosition(IKGoal goal) const;
    void setIKRotation(IKGoal goal, Quaternion worldRotation);
    Quaternion getIKRotation(IKGoal goal) const;
    void setIKPositionWeight(IKGoal goal, float weight);
    float getIKPositionWeight(IKGoal goal) const;
    void setIKRotationWeight(IKGoal goal, float weight);
    float getIKRotationWeight(IKGoal goal) const;
    void setLookAtPosition(Vector3 worldPosition) { lookAt_.position = worldPosition; }
    /// `clampWeight` 0 lets the head turn freely, 0.5 up to 90 degrees, 1 not at all.
    /// Eyes are not part of the rig; their weight is kept but has no bone to turn.
    void setLookAtWeight(float weight, float bodyWeight = 0, float headWeight = 1,
                         float eyesWeight = 0, float clampWeight = 0.5f);
    /// Sets a bone's local rotation for this evaluation; during the IK pass it is part of
    /// the pose the goals are solved on.
    void setBoneLocalRotation(HumanBone bone, Quaternion localRotation);
    bool inIKPass() const { return inIKPass_; }

    // --- events ------------------------------------------------------------------------
    using EventListener = std::function<void(const AnimationEvent&)>;
    void addEventListener(EventListener listener) { listeners_.push_back(std::move(listener)); }

    // --- hooks -------------------------------------------------------------------------
    void onEnable() override;
    void onDisable() override;
    void describe(FieldList& fields) override;
    void onCloned(const CloneMap& map) override;

private:
    struct Parameter {
        std::string name;
        AnimatorParameterType type;
        float value = 0; // bools and triggers: 0 or 1
    };
    struct Slot {
        Ref<SceneObject> object;
        Quaternion restRotation;
        Vector3 restPosition;
    };
    /// The pose a bone had when it was first mapped or bound; kept across rebinds so that a
    /// new controller never takes an animated pose for the rest pose.
    const Slot& restOf(SceneObject& object);
    struct Goal {
        Vector3 position;
        Quaternion rotation;
        float positionWeight = 0;
        float rotationWeight = 0;
    };
    struct LookAt {
        Vector3 position;
        float weight = 0, body = 0, head = 1, eyes = 0, clamp = 0.5f;
    };

    Parameter* findParameter(std::string_view name);
    const Parameter* findParameter(std::string_view name) const;
    void setParameter(std::string_view name, AnimatorParameterType type, float value);
    void resetParametersFromController();

    void bind();
    int slotFor(SceneObject& object);
    const AnimatorState* state(int index) const;
    float stateLength(const AnimatorState& s) const;
    void enterState(int index, float normalizedTime, float fadeSeconds);
    void advance(float step);
    void collectEvents(const AnimatorState& s, double from, double to, bool inclusiveStart);
    bool conditionsHold(const AnimatorTransition& t) const;
    void takeTransitions(double previousNormalized);
    void evaluateState(int index, double normalized, std::vector<Quaternion>& rot,
                       std::vector<Vector3>& pos);
    void applyClip(const AnimationClip& clip, double normalized, std::vector<Quaternion>& rot,
                   std::vector<Vector3>& pos);
    void writePose();
    void runIKPass();
    bool unseenLastFrame() const;
    void solveIK();
    Transform* slotTransform(int slot) const;
    Transform* boneIfBound(HumanBone bone) const;

    std::shared_ptr<AnimatorController> controller_;
    float speed_ = 1;
    std::vector<Parameter> parameters_;
    std::array<Ref<SceneObject>, kHumanBoneCount> bones_{};
    std::vector<Slot> rest_;

    // Playback.
    int current_ = -1;
    double normalizedTime_ = 0; // double: frame steps add up exactly enough for events
    bool justEntered_ = false;
    bool fading_ = false;
    int fadeFrom_ = -1;
    double fadeFromTime_ = 0;
    double fadeElapsed_ = 0;
    float fadeDuration_ = 0;

    // IK.
    std::array<Goal, kIKGoalCount> goals_{};
    LookAt lookAt_;
    bool inIKPass_ = false;

    // Binding to the hierarchy and scratch poses (rebuilt on bind, reused every frame).
    bool bound_ = false;
    bool posed_ = false; // since the last bind
    std::vector<Slot> slots_;
    std::array<int, kHumanBoneCount> humanSlot_{};
    std::unordered_map<const AnimationClip*, std::vector<int>> trackSlots_;
    std::array<Vector3, kHumanBoneCount> lookAxis_{}; // bone-local direction of the body's forward
    std::vector<Quaternion> poseRot_, fadeRot_, blendRot_;
    std::vector<Vector3> posePos_, fadePos_, blendPos_;

    std::vector<AnimationEvent> pendingEvents_;
    std::vector<EventListener> listeners_;
};

} // namespace engine
