// Audio clips: shared sound assets holding float PCM, interleaved by channel.
// Clips are made by code (procedural sounds) or decoded from WAV and Ogg Vorbis bytes
// (AudioDecoder.h). A clip never changes once made, so sources share it freely.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    /// `interleaved` holds frames of `channels` samples each. Channels must be 1 or more,
    /// the frequency positive and the data a whole number of frames.
    static std::shared_ptr<AudioClip> create(std::string name, int channels, int frequency,
                                             std::vector<float> interleaved);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    /// Sample frames per second.
    int frequency() const { return frequency_; }
    /// Length in sample frames (samples per channel).
    int samples() const { return samples_; }
    /// Length in seconds.
    float length() const { return float(double(samples_) / frequency_); }
    /// Interleaved samples, `samples() * channels()` of them.
    const std::vector<float>& data() const { return data_; }

    AudioClip(std::string name, int channels, int frequency, std::vector<float> interleaved);

private:
    std::string name_;
    int channels_;
    int frequency_;
    int samples_;
    std::vector<float> data_;
};

} // namespace engine
