/*
 * Implements the data folder, clock and event pump with SDL, which stays out of the header.
 */
#include "engine/platform/Desktop.h"

#include "engine/input/InputSdl.h"
#include "engine/platform/App.h"

#include <SDL.h>

namespace engine {

std::filesystem::path platformDataFolder() {
    char* pref = SDL_GetPrefPath("Velqor", "VelqorDrive");
    if (!pref)
        return {};
    // The path copies SDL's string, so the string can be freed before returning.
    std::filesystem::path p(pref);
    SDL_free(pref);
    return p;
}

double steadySeconds() {
    static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
}

EventPump::EventPump(Input& input) : input_(std::make_unique<SdlInputBackend>(input)) {}

EventPump::~EventPump() = default;

void EventPump::pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT)
            App::quit();
        input_->handleEvent(e);
    }
    // Runs after the queue is drained, and once per pump even when no event was waiting.
    input_->update();
}

} // namespace engine
