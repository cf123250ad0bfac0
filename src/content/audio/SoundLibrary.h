// The game's sounds, synthesised in code at start-up: four music tracks, the UI click, the
// mini-game's collect, win and lose sounds, and seamless engine and skid loops for the cars.
// registerSounds() puts them in the resources by path; each is made on its first load.
#pragma once

#include "content/audio/MusicTracks.h"
#include "engine/audio/AudioClip.h"

#include <memory>
#include <string>

namespace engine {
class Resources;
}

namespace content {

inline constexpr const char* kMusicFolder = "Audio/Music/"; // + a title of kMusicTrackNames
inline constexpr const char* kClickSound = "Audio/Click";
inline constexpr const char* kCollectSound = "Audio/Collect";
inline constexpr const char* kWinSound = "Audio/Win";
inline constexpr const char* kLoseSound = "Audio/Lose";
inline constexpr const char* kEngineLoop = "Audio/EngineLoop";
inline constexpr const char* kSkidLoop = "Audio/SkidLoop";

/// "Audio/Music/<title>" for track `index` of kMusicTrackNames.
std::string musicPath(int index);

/// Registers every sound above (lazily: nothing is synthesised until loaded).
void registerSounds(engine::Resources& resources);

std::shared_ptr<engine::AudioClip> makeClickSound();
std::shared_ptr<engine::AudioClip> makeCollectSound();
std::shared_ptr<engine::AudioClip> makeWinSound();
std::shared_ptr<engine::AudioClip> makeLoseSound();
/// One second at idle pitch; the car raises the source's pitch with engine speed.
std::shared_ptr<engine::AudioClip> makeEngineLoop();
std::shared_ptr<engine::AudioClip> makeSkidLoop();

} // namespace content
