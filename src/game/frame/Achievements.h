// The achievements the player can earn, kept in the one stored string "Achievements": for
// each one earned its id and the local date it was earned, and the progress of those that
// build up over runs (metres driven, maps visited). Each is earned once; earning it shows a
// note at the top of the screen ("Achievement: First drive") for a few seconds, over
// whatever scene is loaded, without taking the place of the game's own notes.
//
// Stored form: "FirstDrive=2026-12-25;Metres=1234.5;Maps=City,Forest". Parts that do not
// parse are ignored, so a damaged value loses at most what it garbled.
#pragma once

#include "engine/core/Component.h"

#include <array>
#include <string>
#include <string_view>

namespace engine {
class Text;
}

namespace game {

struct AchievementInfo {
    const char* id;
    const char* title;
    const char* howTo; // shown while it is locked
};

class Achievements {
public:
    static constexpr const char* kKey = "Achievements";
    static constexpr float kFirstDriveMetres = 10;
    static constexpr float kKilometre = 1000;
    static constexpr int kLaneScore = 20;

    static const std::array<AchievementInfo, 8>& all();
    /// Earns `id` if it is not earned yet: stores it with today's date and shows the note.
    /// True only when it was earned now. Unknown ids are ignored.
    static bool Earn(std::string_view id);
    static bool IsEarned(std::string_view id);
    /// "2026-12-25" for an earned one, "" for a locked one.
    static std::string EarnedOn(std::string_view id);

    /// Progress: metres driven (a first drive after 10, "1 km driven" at 1000).
    static void AddDistance(float metres);
    static float MetresDriven();
    /// A map scene was played (every map visited earns "Every map").
    static void VisitMap(std::string_view scene);
    /// A lane-game score (20 or more earns it).
    static void LaneScore(int score);
};

/// The note shown when an achievement is earned: made on first use, kept across scene loads,
/// timed in real seconds so it also fades out while the game is paused.
class AchievementNote : public engine::Component {
    VQ_COMPONENT(AchievementNote)
public:
    static constexpr float kSeconds = 3.0f;
    engine::Ref<engine::Text> text;
    float shownFor = 0;

    static void Show(const std::string& line);
    void onUpdate() override;
};

} // namespace game
