/*
 * Builds keyframe tracks and evaluates them at a given time. Adding a key finds or creates the
 * track of its bone and inserts the key in time order. Sampling relies on that order: it finds the
 * two neighbouring keys by binary search and blends between them. The static sample functions take
 * the time as given, so wrapping or clamping to the clip, as clipTime does, comes before them.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationClip::AnimationClip(std::string name, float lengthSeconds, bool loop)
    : name_(std::move(name)), length_(std::max(0.0f, lengthSeconds)), loop_(loop) {}

// A humanoid bone matches by its enum value and the name is ignored; otherwise the name must match
// a track without a humanoid bone. The reference points into tracks_, so use it before another
// track is added.
BoneTrack& AnimationClip::track(std::optional<HumanBone> human, std::string_view bone) {
    for (auto& t : tracks_)
        if (human ? t.human == human : (!t.human && t.bone == bone))
            return t;
    BoneTrack& t = tracks_.emplace_back();
    t.human = human;
    if (!human)
        t.bone = std::string(bone);
    return t;
}

template <class Key> static void insertSorted(std::vector<Key>& keys, Key key) {
    // The upper bound puts a key after those with the same time, so duplicates are kept in the
    // order they were added.
    auto at = std::upper_bound(keys.begin(), keys.end(), key.time,
                               [](float t, const Key& k) { return t < k.time; });
    keys.insert(at, key);
}

void AnimationClip::addRotationKey(HumanBone bone, float time, Quaternion rotation) {
    insertSorted(track(bone, {}).rotations, RotationKey{time, rotation.normalized()});
}
void AnimationClip::addRotationKey(std::string_view bone, float time, Quaternion rotation) {
    insertSorted(track(std::nullopt, bone).rotations, RotationKey{time, rotation.normalized()});
}
void AnimationClip::addPositionKey(HumanBone bone, float time, Vector3 localPosition) {
    insertSorted(track(bone, {}).positions, PositionKey{time, localPosition});
}
void AnimationClip::addPositionKey(std::string_view bone, float time, Vector3 localPosition) {
    insertSorted(track(std::nullopt, bone).positions, PositionKey{time, localPosition});
}

const BoneTrack* AnimationClip::findTrack(HumanBone bone) const {
    for (auto& t : tracks_)
        if (t.human == bone)
            return &t;
    return nullptr;
}

const BoneTrack* AnimationClip::findTrack(std::string_view bone) const {
    for (auto& t : tracks_)
        if (!t.human && t.bone == bone)
            return &t;
    return nullptr;
}

float AnimationClip::clipTime(float seconds) const {
    if (length_ <= 0)
        return 0;
    if (!loop_)
        return std::clamp(seconds, 0.0f, length_);
    // fmod keeps the sign of its input, hence the correction below: with a length of 2, 5 gives 1
    // and -0.5 becomes 1.5.
    float t = std::fmod(seconds, length_);
    return t < 0 ? t + length_ : t;
}

// The pair of keys around `time`: index of the later one (1..n-1) and the blend factor.
template <class Key>
static std::pair<std::size_t, float> bracket(const std::vector<Key>& keys, float time) {
    // Needs a time strictly between the first and last key, which sampleKeys ensures; otherwise i
    // - 1 or i would be out of range. With keys at 0, 1 and 3, time 2 gives index 2 and factor
    // 0.5.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Key& k) { return t < k.time; });
    std::size_t i = static_cast<std::size_t>(it - keys.begin());
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    float span = b.time - a.time;
    return {i, span > 0 ? (time - a.time) / span : 1.0f};
}

// Holds the first and last keys beyond the ends; `blend` mixes the two keys around `time`.
template <class Key, class Blend>
static auto sampleKeys(const std::vector<Key>& keys, float time, Blend blend)
    -> decltype(Key::value) {
    if (keys.empty())
        return {};
    if (keys.size() == 1 || time <= keys.front().time)
        return keys.front().value;
    if (time >= keys.back().time)
        return keys.back().value;
    auto [i, f] = bracket(keys, time);
    return blend(keys[i - 1].value, keys[i].value, f);
}

Quaternion AnimationClip::sample(const std::vector<RotationKey>& keys, float time) {
    return sampleKeys(keys, time, Quaternion::slerp);
}

Vector3 AnimationClip::sample(const std::vector<PositionKey>& keys, float time) {
    return sampleKeys(keys, time,
                      [](Vector3 a, Vector3 b, float f) { return Vector3::lerp(a, b, f); });
}

} // namespace engine
