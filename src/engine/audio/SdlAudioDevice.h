// SDL output: a float stereo device fed with SDL_QueueAudio from the main thread. The queue
// is kept one frame plus a small lead ahead of the speaker, so a late frame does not click
// and the latency stays near 40 ms.
#pragma once

#include "engine/audio/AudioDevice.h"

#include <memory>

namespace engine {

class SdlAudioDevice final : public AudioDevice {
public:
    /// Opens the default output; nothing (and a log line) when there is none.
    static std::unique_ptr<SdlAudioDevice> open(int sampleRate);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    const char* name() const override { return "sdl"; }
    int framesWanted(int elapsedFrames) override;
    void submit(const float* interleaved, int frames) override;

private:
    SdlAudioDevice(unsigned int device, int sampleRate);

    unsigned int device_;
    int leadFrames_;
    int maxFrameFrames_; // one frame's share is capped so a stall does not build up latency
    bool warned_ = false;
};

} // namespace engine
