// The phone's four music tracks, synthesised from chord progressions, bass, arpeggios and
// drums. Each track is about a minute long, 22.05 kHz mono, and named after its title.
#pragma once

#include "engine/audio/AudioClip.h"

#include <array>
#include <memory>
#include <string_view>

namespace content {

/// Titles in play order; also the clips' names, shown by the phone's music screen.
inline constexpr std::array<std::string_view, 4> kMusicTrackNames = {"Sunset Drive", "Neon Alley",
                                                                     "Pine Road", "Dune Runner"};

/// Synthesises track `index` (0 to 3) of kMusicTrackNames.
std::shared_ptr<engine::AudioClip> makeMusicTrack(int index);

} // namespace content
