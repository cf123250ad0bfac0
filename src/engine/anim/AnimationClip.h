// Animation clips: keyframed local bone rotations (and optional local positions, for the
// hips) per bone, made by content code. A track names its bone either as a humanoid bone
// (resolved through the animator's bone map) or by transform name. Sampling interpolates
// between keys (slerp for rotations), wraps looping clips and holds the ends of the others.
#pragma once

#include "engine/anim/HumanBone.h"
#include "engine/core/Math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct RotationKey {
    float time = 0; // seconds from the clip's start
    Quaternion value;
};

struct PositionKey {
    float time = 0;
    Vector3 value;
};

struct BoneTrack {
    std::optional<HumanBone> human; // set: the animator's mapped bone
    std::string bone; // otherwise: the first transform of this name under the animator
    std::vector<RotationKey> rotations;
    std::vector<PositionKey> positions;
};

class AnimationClip {
public:
    AnimationClip(std::string name, float lengthSeconds, bool loop = true);

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }

    // Keys may be added in any order; each track keeps its keys sorted by time.
    void addRotationKey(HumanBone bone, float time, Quaternion rotation);
    void addRotationKey(std::string_view bone, float time, Quaternion rotation);
    /// Euler degrees (x, y, z), applied about z, then x, then y.
    void addRotationKey(HumanBone bone, float time, Vector3 eulerDeg) {
        addRotationKey(bone, time, Quaternion::euler(eulerDeg));
    }
    void addPositionKey(HumanBone bone, float time, Vector3 localPosition);
    void addPositionKey(std::string_view bone, float time, Vector3 localPosition);

    const std::vector<BoneTrack>& tracks() const { return tracks_; }
    const BoneTrack* findTrack(HumanBone bone) const;
    const BoneTrack* findTrack(std::string_view bone) const;

    /// Seconds into the clip after playing `seconds`: wrapped when looping, else held at the ends.
    float clipTime(float seconds) const;

    static Quaternion sample(const std::vector<RotationKey>& keys, float time);
    static Vector3 sample(const std::vector<PositionKey>& keys, float time);

private:
    BoneTrack& track(std::optional<HumanBone> human, std::string_view bone);

    std::string name_;
    float length_;
    bool loop_;
    std::vector<BoneTrack> tracks_;
};

} // namespace engine
