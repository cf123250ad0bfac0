// The narrow interface between the mixer and a sound output. The mixer runs on the game's
// main thread once per frame, asks the device how many frames it wants and hands them over;
// no device calls back from another thread, so the mixer's state needs no lock.
#pragma once

namespace engine {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual const char* name() const = 0;
    /// Frames to mix now, given `elapsedFrames` frames of real time since the last frame.
    virtual int framesWanted(int elapsedFrames) = 0;
    /// Takes `frames` mixed frames: interleaved stereo float at the mixer's rate.
    virtual void submit(const float* interleaved, int frames) = 0;
};

} // namespace engine
