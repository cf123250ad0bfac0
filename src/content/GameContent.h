// The game's content, built in code: the six scenes with their build indexes, and the
// class-wide fields the script driver and the inspector can read.
#pragma once

namespace engine {
class Runtime;
}
namespace game {
struct Settings;
}

namespace content {

/// Registers "Characters" 0, "Garage" 1, "City" 2, "Forest" 3, "Desert" 4, "SnowyMountains" 5.
void registerScenes(engine::Runtime& runtime, const game::Settings& settings);
/// Lists the class-wide fields of the game's classes ("BlackScreen.SceneName", ...).
void registerClassFields();

} // namespace content
