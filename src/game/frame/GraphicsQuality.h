// GraphicsQuality: the player's choice of picture quality (Low, Medium, High or Auto), kept
// in the stored preferences under "Graphics_Quality" and handed to the renderer. A run can be
// given a choice of its own (the --quality flag, the web page's ?quality=) that is used
// instead of the stored one and never stored; choosing in the options panel stores the
// choice and replaces the run's. With nothing stored the game draws at High.
#pragma once

#include "engine/core/Service.h"

#include <optional>
#include <string_view>

namespace engine {
class Runtime;
}

namespace game {

enum class QualityChoice { Low, Medium, High, Auto };

/// A runtime service: the run's own choice goes with the runtime.
class GraphicsQuality : public engine::Service {
public:
    explicit GraphicsQuality(engine::Runtime&) {}
    static constexpr const char* kPrefKey = "Graphics_Quality";
    static constexpr QualityChoice kChoices[4] = {QualityChoice::Low, QualityChoice::Medium,
                                                  QualityChoice::High, QualityChoice::Auto};

    /// "low", "medium", "high", "auto" (any case); nothing for anything else.
    static std::optional<QualityChoice> parse(std::string_view text);
    /// The button caption: "LOW", "MEDIUM", "HIGH", "AUTO".
    static const char* caption(QualityChoice c);

    /// The choice in force: the run's own, else the stored one (a stored value outside the
    /// four choices counts as none), else High.
    static QualityChoice current(engine::Runtime& rt);
    /// Uses `c` for this run without storing it, and puts it in force.
    static void setForRun(engine::Runtime& rt, QualityChoice c);
    /// The player's choice: stored, and in force from now on (over a run's own choice).
    static void choose(engine::Runtime& rt, QualityChoice c);
    /// Puts the choice in force on the runtime's renderer: a fixed level, or Auto from High.
    static void apply(engine::Runtime& rt);

private:
    std::optional<QualityChoice> runChoice_;
};

} // namespace game
