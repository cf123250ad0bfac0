/*
 * Feeds SDL by topping up its queue: framesWanted() measures what is still queued and asks for the
 * difference to a target, and submit() appends the mixed frames. An open device holds one
 * reference on SDL's audio subsystem, which the destructor releases after closing the device.
 */
#include "engine/audio/SdlAudioDevice.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <algorithm>
#include <string>

namespace engine {

namespace {
constexpr int kChannels = 2;
constexpr int kBytesPerFrame = kChannels * int(sizeof(float));
} // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(int sampleRate) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::warning(std::string("No sound output: ") + SDL_GetError());
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = 1024;
    want.callback = nullptr; // queued from the main thread
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        log::warning(std::string("No sound output: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL opens devices paused; without this call the queue would fill and nothing would be heard.
    SDL_PauseAudioDevice(id, 0);
    return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(id, sampleRate));
}

SdlAudioDevice::SdlAudioDevice(unsigned int device, int sampleRate)
    : device_(device), leadFrames_(sampleRate / 48 + 1), maxFrameFrames_(sampleRate / 10) {}

SdlAudioDevice::~SdlAudioDevice() {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudioDevice::framesWanted(int elapsedFrames) {
    int queued = int(SDL_GetQueuedAudioSize(device_) / kBytesPerFrame);
    // At 48000 Hz the lead is 1001 frames and the cap 4800. With 800 frames elapsed and 900
    // queued, the target is 1801 and 901 are requested; a queue already past the target gives 0.
    int target = std::min(elapsedFrames, maxFrameFrames_) + leadFrames_;
    return std::max(0, target - queued);
}

void SdlAudioDevice::submit(const float* interleaved, int frames) {
    if (frames > 0 && SDL_QueueAudio(device_, interleaved, Uint32(frames * kBytesPerFrame)) != 0 &&
        !warned_) {
        log::warning(std::string("Sound output: ") + SDL_GetError());
        warned_ = true; // once: a broken device would otherwise fill the log every frame
    }
}

} // namespace engine
