// The game's scenes and their build indexes.
#pragma once

#include <array>
#include <string_view>

namespace game::scenes {

inline constexpr std::string_view Characters = "Characters";
inline constexpr std::string_view Garage = "Garage";
inline constexpr std::string_view City = "City";
inline constexpr std::string_view Forest = "Forest";
inline constexpr std::string_view Desert = "Desert";
inline constexpr std::string_view SnowyMountains = "SnowyMountains";

/// In build-index order: "Characters" 0, "Garage" 1, the maps 2 to 5.
inline constexpr std::array<std::string_view, 6> kAll = {Characters, Garage, City,
                                                         Forest,     Desert, SnowyMountains};

} // namespace game::scenes
