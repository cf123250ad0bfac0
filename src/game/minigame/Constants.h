// Constants: the mini-game's name, its four lane positions (track coordinates; obstacles
// sit at the lane value shifted by -10000 on x) and the four links of its settings pop-up,
// which come from the deployment settings.
#pragma once

#include <string>

namespace engine {
class FieldList;
}

namespace game {
struct Settings;
}

namespace game::minigame {

struct Constants {
    static inline const std::string GAME_NAME = "Lanora";
    static inline std::string ASSETSTORE_URL;
    static inline std::string FACEBOOK_URL;
    static inline std::string TWITTER_URL;
    static inline std::string CONTACT_URL;

    static constexpr float LL = -4.0f;
    static constexpr float LR = -1.31f;
    static constexpr float RL = 1.31f;
    static constexpr float RR = 4.0f;

    /// Where the track sits in the world: lane x + kTrackOffsetX.
    static constexpr float kTrackOffsetX = -10000.0f;

    /// Takes the four link addresses from the settings.
    static void useSettings(const game::Settings& settings);
    static void describeClass(engine::FieldList& f);
};

} // namespace game::minigame
