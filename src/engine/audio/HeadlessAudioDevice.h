// Headless output: takes exactly the frames of elapsed real time and drops them, so sources
// advance with the frame clock on machines without sound (tests, the headless app).
#pragma once

#include "engine/audio/AudioDevice.h"

namespace engine {

class HeadlessAudioDevice final : public AudioDevice {
public:
    const char* name() const override { return "headless"; }
    int framesWanted(int elapsedFrames) override { return elapsedFrames; }
    void submit(const float*, int frames) override { framesSubmitted_ += frames; }
    long long framesSubmitted() const { return framesSubmitted_; }

private:
    long long framesSubmitted_ = 0;
};

} // namespace engine
