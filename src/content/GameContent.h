// The game's content, built in code: the six scenes with their build indexes.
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

} // namespace content
